// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "sync/sync_status.h"

#include "core/count_text.h"

#include <QStringList>

namespace ostrel {

// Builds the two sync status lines in English and French: how long ago the last sync ended, and on
// which online devices the app is open. Both work from their arguments alone, so the age is only
// as fresh as the now that the caller passes.
QString syncStatusText(const OstrelL10n& l10n, std::optional<Micros> lastSync, Micros now)
{
    if (!lastSync)
        return l10n.text(QStringLiteral("Not synced yet"), QStringLiteral("Pas encore synchronisé"));
    // A clock set back reads as just now.
    const Micros elapsed = std::max(now - *lastSync, Micros(0));
    // Exactly 10 s is no longer "just now" and goes on to the duration text.
    if (elapsed < std::chrono::seconds(10))
        return l10n.text(QStringLiteral("Synced just now"), QStringLiteral("Synchronisé à l’instant"));
    const QString duration = relativeTimeLabel(l10n, elapsed);
    return l10n.text(QStringLiteral("Synced %1 ago").arg(duration),
                     QStringLiteral("Synchronisé il y a %1").arg(duration));
}

std::optional<QString> syncOpenDevicesText(const OstrelL10n& l10n, const std::vector<SyncDevice>& devices)
{
    QStringList labels;
    for (const SyncDevice& device : devices) {
        if (!device.online)
            continue;
        const QString label = device.label.value_or(QString()).trimmed();
        const QString platform = device.platform.value_or(QString()).trimmed();
        // Trimming comes first, so a label of spaces counts as missing. Names are not merged: two
        // nameless devices give "another device, another device".
        labels << (!label.isEmpty() ? label
                   : !platform.isEmpty()
                       ? platform
                       : l10n.text(QStringLiteral("another device"), QStringLiteral("un autre appareil")));
    }
    if (labels.isEmpty())
        return std::nullopt;
    const QString joined = labels.join(QStringLiteral(", "));
    return l10n.text(QStringLiteral("Ostrel is open on: %1").arg(joined),
                     QStringLiteral("Ostrel est ouvert sur : %1").arg(joined));
}

} // namespace ostrel
