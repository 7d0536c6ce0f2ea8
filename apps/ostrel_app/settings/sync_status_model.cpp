// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "settings/sync_status_model.h"

#include "core/app_language.h"
#include "core/app_services.h"
#include "core/ostrel_l10n.h"
#include "sync/sync_status.h"

#include <QQmlEngine>

namespace ostrel {

// Gives QML the texts of the sync row, reading the sync status anew on each property call instead
// of keeping a copy. One signal, changed, serves the three properties: it fires when the watched
// status or the language changes and on each tick of a one-second timer, so a relative time is
// worked out again.
SyncStatusModel::SyncStatusModel(QObject* parent)
    : ViewModel(parent)
{
    // "Synced 12 seconds ago" moves on by itself.
    m_tick.setInterval(1000);
    connect(&m_tick, &QTimer::timeout, this, &SyncStatusModel::changed);
}

void SyncStatusModel::bind()
{
    watch(syncStatusSource, &SyncStatusModel::changed);
    if (QQmlEngine* engine = qmlEngine(this))
        connect(&AppLanguage::of(*engine), &AppLanguage::languageChanged, this, &SyncStatusModel::changed);
    // Started here and not in the constructor, so nothing ticks before the model is bound.
    m_tick.start();
}

bool SyncStatusModel::shown() const { return isAttached() && read(syncStatusSource).has_value(); }

QString SyncStatusModel::title() const
{
    if (!isAttached())
        return {};
    const std::optional<SyncStatus> status = read(syncStatusSource);
    if (!status)
        return {};
    // Takes the clock of the app services when the container has them, else the system clock.
    const Micros now = container().allServices().has<AppServices>() ? container().services<AppServices>().clock.now()
                                                                    : Clock::system().now();
    return syncStatusText(l10nOf(this), status->lastSync, now);
}

QString SyncStatusModel::subtitle() const
{
    if (!isAttached())
        return {};
    const std::optional<SyncStatus> status = read(syncStatusSource);
    return status ? syncOpenDevicesText(l10nOf(this), status->devices).value_or(QString()) : QString();
}

} // namespace ostrel
