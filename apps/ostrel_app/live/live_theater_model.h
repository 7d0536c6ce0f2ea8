// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include "state/view_model.h"

#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <optional>

#ifndef Q_MOC_RUN
#include "live/live_state_holders.h"
#include "model/live_channel_entry.h"
#endif

namespace ostrel {

class ChannelPickerModel;

// The theatre of the Live page on desktop and mobile: the live channel on air plays inside the
// page; otherwise an idle view says why nothing plays. Starts one channel at a time and keeps
// only the latest request asked meanwhile; stops the live playback when the page goes.
class LiveTheaterModel : public ViewModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString surface READ surface WRITE setSurface NOTIFY changed)
    Q_PROPERTY(bool starting READ starting NOTIFY changed)
    // "firstRun", "conflict", "stopped" or "error".
    Q_PROPERTY(QString idleKind READ idleKind NOTIFY changed)
    Q_PROPERTY(QString idleTitle READ idleTitle NOTIFY changed)
    Q_PROPERTY(QString idleMessage READ idleMessage NOTIFY changed)
    Q_PROPERTY(QString idleDetails READ idleDetails NOTIFY changed)
    Q_PROPERTY(bool hasLiveRequest READ hasLiveRequest NOTIFY changed)
    // Keys the embedded player: a different address gets a new player.
    Q_PROPERTY(QString playerKey READ playerKey NOTIFY changed)
    Q_PROPERTY(QString playingTitle READ playingTitle NOTIFY changed)
    // What the embedded player plays: the live request on air, or null.
    Q_PROPERTY(QVariant playerRequest READ playerRequest NOTIFY changed)

public:
    explicit LiveTheaterModel(QObject* parent = nullptr);
    ~LiveTheaterModel() override;

    QString surface() const { return m_surface == QStringLiteral("mobile") ? m_surface : QStringLiteral("desktop"); }
    void setSurface(const QString& surface);
    bool starting() const { return m_starting; }
    QString idleKind() const;
    QString idleTitle() const;
    QString idleMessage() const;
    QString idleDetails() const;
    bool hasLiveRequest() const;
    QString playerKey() const;
    QString playingTitle() const;
    QVariant playerRequest() const;
    // Read once by the embedded player, then cleared.
    Q_INVOKABLE bool takeOpenPickerOnStart();

    // After the first frame: resumes the last channel, or explains the first run.
    Q_INVOKABLE void loadEntry();
    Q_INVOKABLE void retry();
    Q_INVOKABLE void resume();
    // "Browse channels": asks the page to open the picker on the group it answers.
    Q_INVOKABLE void browse();
    // The picker closed with a pick, or the mobile browser was tapped: that channel starts here.
    Q_INVOKABLE void startPicked(QObject* picker);

#ifndef Q_MOC_RUN
    void startInTheater(LiveChannelEntry channel, std::optional<QStringList> zapContext = std::nullopt,
                        bool openPicker = false);
#endif

signals:
    void changed();
    void pickerWanted(const QString& initialGroup);

private:
    void bind() override;
    void onRequestChanged(bool hadRequest, bool hasRequest);
#ifndef Q_MOC_RUN
    QCoro::Task<void> loadTheaterEntry();
    QCoro::Task<void> runStart(LiveChannelEntry channel, std::optional<QStringList> zapContext, bool openPicker);
    QCoro::Task<void> openTheaterPicker();

    struct PendingStart {
        LiveChannelEntry channel;
        bool openPicker = false;
        std::optional<QStringList> zapContext;
    };
    std::optional<LiveTheaterState> m_idle;
    std::optional<LiveChannelEntry> m_lastChannel;
    std::optional<QStringList> m_lastZapContext;
    std::optional<PendingStart> m_pending;
#endif
    bool m_starting = true;
    bool m_openPickerOnStart = false;
    bool m_startInFlight = false;
    bool m_firstRunPickerScheduled = false;
    bool m_embeddedLive = false;
    QString m_surface = QStringLiteral("desktop");
};

} // namespace ostrel
