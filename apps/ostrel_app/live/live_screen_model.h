// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include "state/view_model.h"

#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

#ifndef Q_MOC_RUN
#include "live/live_channel_start.h"
#include "live/live_screen_text.h"
#include "model/live_channel_entry.h"
#include "playback/pending_answer.h"
#include "state/async_value.h"
#include "storage/live_group_list.h"
#endif

namespace ostrel {

// The "/live" page: which panel explains why no channel can be shown, in a fixed order, and
// otherwise the layout of the surface (the TV launcher with its resume card, the theatre
// elsewhere).
class LiveScreenModel : public ViewModel {
    Q_OBJECT
    QML_ELEMENT
    // Given by the page from its shell: "mobile", "desktop" or "tv", and the shell's search text.
    Q_PROPERTY(QString surface READ surface WRITE setSurface NOTIFY changed)
    Q_PROPERTY(QString shellSearchText READ shellSearchText WRITE setShellSearchText NOTIFY changed)
    // "loading", "sourcesError", "noSources", "runtimeError", "groupsError", "indexing",
    // "emptyGroups" or "ready".
    Q_PROPERTY(QString panel READ panel NOTIFY changed)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY changed)
    Q_PROPERTY(QString errorDetails READ errorDetails NOTIFY changed)
    Q_PROPERTY(bool hasChannels READ hasChannels NOTIFY changed)
    Q_PROPERTY(QString adultGroupsLine READ adultGroupsLine NOTIFY changed)
    Q_PROPERTY(QString progressLine READ progressLine NOTIFY changed)
    Q_PROPERTY(QString searchQuery READ searchQuery NOTIFY changed)
    Q_PROPERTY(bool entryResolved READ entryResolved NOTIFY changed)
    // The TV launcher's channel: "loading", "none" or "channel".
    Q_PROPERTY(QString initialState READ initialState NOTIFY changed)
    Q_PROPERTY(QString initialName READ initialName NOTIFY changed)
    Q_PROPERTY(QString initialSubtitle READ initialSubtitle NOTIFY changed)
    Q_PROPERTY(QString initialLogo READ initialLogo NOTIFY changed)
    Q_PROPERTY(QString initialInitials READ initialInitials NOTIFY changed)
    Q_PROPERTY(int initialColour READ initialColour NOTIFY changed)
    Q_PROPERTY(bool starting READ starting NOTIFY changed)
    // The dialog of a channel that could not start: empty title while none is shown.
    Q_PROPERTY(QString startErrorTitle READ startErrorTitle NOTIFY changed)
    Q_PROPERTY(QString startErrorText READ startErrorText NOTIFY changed)
    Q_PROPERTY(QString startErrorClose READ startErrorClose NOTIFY changed)

public:
    explicit LiveScreenModel(QObject* parent = nullptr);
    ~LiveScreenModel() override;

    QString surface() const { return m_surface; }
    void setSurface(const QString& surface);
    QString shellSearchText() const { return m_search; }
    void setShellSearchText(const QString& text);
    QString panel() const { return m_panel; }
    QString errorMessage() const { return m_errorMessage; }
    QString errorDetails() const { return m_errorDetails; }
    bool hasChannels() const { return m_hasChannels; }
    QString adultGroupsLine() const;
    QString progressLine() const;
    QString searchQuery() const;
    bool entryResolved() const { return m_entryResolved; }
    QString initialState() const;
    QString initialName() const;
    QString initialSubtitle() const;
    QString initialLogo() const;
    QString initialInitials() const { return channelInitials(initialName()); }
    int initialColour() const { return initialsTileColour(initialName()); }
    bool starting() const { return m_starting; }
    QString startErrorTitle() const { return m_startError.title; }
    QString startErrorText() const { return m_startError.text; }
    QString startErrorClose() const { return m_startError.closeLabel; }
    Q_INVOKABLE void closeStartError();

    Q_INVOKABLE void retrySources();
    Q_INVOKABLE void retryRuntime();
    Q_INVOKABLE void retryGroups();
    // The TV resume card: plays the launcher's channel in the full-screen player.
    Q_INVOKABLE void resumeOnTv();
    // The page is up: on TV, with nothing playing, the initial channel starts in the player
    // (shown once the page has been up 300 ms); otherwise the launcher shows.
    Q_INVOKABLE void resolveEntry();
    // The player this page opened has closed (the location is Live again).
    Q_INVOKABLE void playerClosed();

signals:
    void changed();
    // A channel started on TV: the page opens the player route, and leaves Live once it closes.
    void playerWanted();

protected:
    void bind() override;

private:
    void recompute();
#ifndef Q_MOC_RUN
    QCoro::Task<void> playOnTv(LiveChannelEntry channel);
    QCoro::Task<void> resumeOnEntry();
    // The hooks of a start from this page: the player it opens (awaited until it closes) and
    // whether the page is still up.
    LiveChannelScreen screenHooks();
    static QCoro::Task<void> openPlayerFrom(QPointer<LiveScreenModel> self);
    std::shared_ptr<PendingAnswer<bool>> m_playerOpen;
#endif

    QString m_panel = QStringLiteral("loading");
    QString m_errorMessage;
    QString m_errorDetails;
    bool m_hasChannels = false;
    int m_hiddenAdult = 0;
    // When the page came up: the player does not cover it before a moment has passed.
    Micros m_entryStart{0};
    void markEntryHandled();
    bool m_entryResolved = false;
    bool m_entryStarted = false;
    bool m_starting = false;
#ifndef Q_MOC_RUN
    LivePlaybackErrorDialog m_startError;
#endif
    bool m_hadAnswer = false;
    QString m_surface = QStringLiteral("mobile");
    QString m_search;
};

} // namespace ostrel
