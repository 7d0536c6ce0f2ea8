// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include "clock/clock.h"
#include "core/enum_text.h"
#include "model/playback_request.h"
#include "playback/playback_position.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#ifndef Q_MOC_RUN
#include "playback/pending_answer.h"
#include <QCoro/QCoroTask>
#endif

#include <functional>
#include <memory>
#include <optional>

namespace ostrel {

class AppErrorReporter;
class PlayerProgressReports;
class PlayerScaffoldState;

OSTREL_PRIVATE_ENUM(UpNextMode, countdown, manual, stillWatching)

// The title and still image of an episode, for the up-next card and the player's subtitle.
struct EpisodeDisplayInfo {
    QString title;
    std::optional<QString> imageUrl;
};

// What the up-next card shows of the next episode.
struct UpNextCardInfo {
    std::optional<QString> episodeCode;
    std::optional<QString> title;
    std::optional<QString> imageUrl;

    friend bool operator==(const UpNextCardInfo&, const UpNextCardInfo&) = default;
};

// The trimmed text when it is a web address, else none.
std::optional<QString> httpImageAddress(const std::optional<QString>& text);

#ifndef Q_MOC_RUN
// What the launcher gives the player for series; an absent callback answers none.
struct PlayerEpisodeConfig {
    using OptionalRequest = std::optional<PlaybackRequest>;
    using RequestResolver = std::function<QCoro::Task<OptionalRequest>(PlaybackRequest)>;

    RequestResolver nextEpisode;
    RequestResolver previousEpisode;
    RequestResolver episodePicker;
    std::function<QCoro::Task<std::optional<EpisodeDisplayInfo>>(WatchProgressKey)> episodeInfo;
    std::function<QCoro::Task<std::optional<Micros>>(WatchProgressKey)> resumePosition;
    std::function<void(const QString&)> showToast;
    bool autoplay = true;
    NextEpisodeTiming timing = NextEpisodeTiming::end;
    EpisodeEndOffset offset;
    QString uiLanguage = QStringLiteral("en");
};
#endif

// A request that continues a series: on demand, and an episode itself or followed by one.
bool isEpisodeLikeRequest(const PlaybackRequest& request);

// The next-episode card of on-demand media and the moves between episodes: when the card
// shows, the countdown to the next episode (or "Still watching?" after three advances with no
// input), finding the next and previous episodes ahead of time, and switching to them.
class PlayerUpNext : public QObject {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(bool cardShown READ isCardShown NOTIFY cardShownChanged)
    Q_PROPERTY(int secondsLeft READ secondsLeftValue NOTIFY secondsLeftChanged)
    Q_PROPERTY(int mode READ modeIndex NOTIFY modeChanged)
    Q_PROPERTY(bool busy READ isEpisodeSwitchBusy NOTIFY busyChanged)
    Q_PROPERTY(QString nextTitle READ nextTitle NOTIFY nextTitleChanged)
    // The card's episode code, title and image ("" when none), and how far its countdown ran.
    Q_PROPERTY(QString cardCode READ cardCode NOTIFY cardCodeChanged)
    Q_PROPERTY(QString cardTitle READ cardTitle NOTIFY cardTitleChanged)
    Q_PROPERTY(QString cardImage READ cardImage NOTIFY cardImageChanged)
    Q_PROPERTY(double countdownProgress READ countdownProgress NOTIFY countdownProgressChanged)

public:
    static constexpr std::chrono::seconds lookupLimit{5};
    static constexpr std::chrono::seconds navigationLimit{60};

    struct NavigationOptions {
        bool keepSourceLocked = false;
        bool finishCurrent = false;
        bool showBusy = true;
        bool relative = true;
        std::optional<Millis> timeout = Millis(navigationLimit);
        bool automatic = false;
    };

#ifndef Q_MOC_RUN
    using Resolver = std::function<QCoro::Task<std::optional<PlaybackRequest>>()>;

    PlayerUpNext(PlayerScaffoldState& scaffold, PlayerProgressReports& progress, Scheduler& scheduler,
                 AppErrorReporter& reporter, PlayerEpisodeConfig config, QObject* parent = nullptr);

    QCoro::Task<void> navigateEpisode(Resolver resolver, NavigationOptions options);
    QCoro::Task<void> playNextEpisode(bool automatic);
    // The next- and previous-episode buttons and keys, and the episode picker.
    QCoro::Task<void> nextEpisode();
    QCoro::Task<void> previousEpisode();
    QCoro::Task<void> pickEpisode();
    QCoro::Task<void> applyResolvedEpisode(PlaybackRequest request, bool keepSourceLocked, bool finishCurrent);
    // The request for the first queued item, or none when it has no address.
    QCoro::Task<std::optional<PlaybackRequest>> requestForQueueItem(int index);
#endif
    void upNextTick(Micros position);
    Q_INVOKABLE void dismissUpNext();
    Q_INVOKABLE void playNow();

    bool isCardShown() const { return m_secondsLeft.has_value(); }
    std::optional<int> secondsLeft() const { return m_secondsLeft; }
    int secondsLeftValue() const { return m_secondsLeft.value_or(-1); }
    Micros countdownLength() const { return m_countdownLength; }
    UpNextMode mode() const { return m_mode; }
    int modeIndex() const { return int(m_mode); }
    bool isOvershot() const { return m_overshot; }
    bool isEpisodeSwitchBusy() const { return m_episodeSwitchBusy; }
    int autoAdvanceCount() const { return m_autoAdvanceCount; }
    const std::optional<PlaybackRequest>& resolvedNextRequest() const { return m_resolvedNextRequest; }
    const std::optional<EpisodeDisplayInfo>& nextItemInfo() const { return m_nextItemInfo; }
    QString nextTitle() const;
    // The planned next item first, else the next episode already resolved.
    UpNextCardInfo upNextCardInfo() const;
    QString cardCode() const { return upNextCardInfo().episodeCode.value_or(QString()); }
    QString cardTitle() const { return upNextCardInfo().title.value_or(QString()); }
    QString cardImage() const { return upNextCardInfo().imageUrl.value_or(QString()); }
    // 1 - seconds left / countdown length, within 0..1; 0 for a countdown under a second.
    double countdownProgress() const;

signals:
    void cardShownChanged();
    void secondsLeftChanged();
    void modeChanged();
    void busyChanged();
    void nextTitleChanged();
    void cardCodeChanged();
    void cardTitleChanged();
    void cardImageChanged();
    void countdownProgressChanged();

private:
    // What the card showed when last told: each property whose value moved since is told.
    struct Shown {
        bool cardShown = false;
        int secondsLeft = -1;
        int mode = 0;
        bool busy = false;
        QString nextTitle;
        QString cardCode;
        QString cardTitle;
        QString cardImage;
        double countdownProgress = 0;
    };
    Shown shownNow() const;
    void publish();
    void onOpenStarted();
    void onMediaHanded();
    void onPosition(Micros position);
    void hideCard();
    void resolveNextEpisode();
    void prefetchNextItemInfo();
    void loadCurrentEpisodeInfo();
    void askPreviousEpisode();
    void toast(const QString& english, const QString& french, const QString& detail = QString());
#ifndef Q_MOC_RUN
    QCoro::Task<std::optional<EpisodeDisplayInfo>> lookUpEpisode(WatchProgressKey key);
    std::optional<WatchProgressKey> keyForItem(const PlaybackFollowUp& item) const;
    // Each applies an answer to the player it was asked for, unless another open came since.
    static QCoro::Task<void> applyNextEpisode(QPointer<PlayerUpNext> self, quint64 generation,
                                              std::shared_ptr<PendingAnswer<std::optional<PlaybackRequest>>> pending);
    static QCoro::Task<void>
    applyNextItemInfo(QPointer<PlayerUpNext> self, quint64 generation,
                      std::shared_ptr<PendingAnswer<std::optional<EpisodeDisplayInfo>>> pending);
    static QCoro::Task<void> applyCurrentEpisodeInfo(QPointer<PlayerUpNext> self, quint64 generation,
                                                     WatchProgressKey key);
#endif
    bool hasQueueItemWithAddress() const;

    PlayerScaffoldState& m_scaffold;
    PlayerProgressReports& m_progress;
    Scheduler& m_scheduler;
    AppErrorReporter& m_reporter;
#ifndef Q_MOC_RUN
    PlayerEpisodeConfig m_config;
    std::shared_ptr<PendingAnswer<std::optional<PlaybackRequest>>> m_pendingNext;
    std::shared_ptr<PendingAnswer<std::optional<PlaybackRequest>>> m_previousEpisodeRequest;
    std::shared_ptr<PendingAnswer<std::optional<EpisodeDisplayInfo>>> m_pendingItemInfo;
#endif

    std::optional<Micros> m_lastOnDemandPosition;
    std::optional<int> m_secondsLeft;
    Micros m_countdownLength{0};
    bool m_overshot = false;
    UpNextMode m_mode = UpNextMode::countdown;
    bool m_advanceStarted = false;
    bool m_dismissed = false;
    int m_autoAdvanceCount = 0;
    bool m_nextEpisodeResolving = false;
    bool m_nextEpisodeRequested = false;
    std::optional<PlaybackRequest> m_resolvedNextRequest;
    std::optional<EpisodeDisplayInfo> m_nextItemInfo;
    std::optional<PlaybackRequest> m_itemInfoRequest;
    bool m_episodeSwitchBusy = false;
    bool m_episodeNavigationInFlight = false;
    int m_episodeNavigationCounter = 0;
    Shown m_shown;
};

} // namespace ostrel
