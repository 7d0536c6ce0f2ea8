// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "playback/player_up_next.h"

#include "core/app_error_reporter.h"
#include "core/ostrel_l10n.h"
#include "core/run_detached.h"
#include "playback/playback_log.h"
#include "playback/player_overlay_texts.h"
#include "playback/player_progress_reports.h"
#include "playback/player_scaffold.h"

#include <QPointer>

#include <utility>

namespace ostrel {
namespace {

using namespace std::chrono_literals;

// Follows the playback position to offer the next episode on a card, and moves the player to the
// next, the previous or a picked episode. An open first clears the state in onOpenStarted;
// onMediaHanded then starts the lookups, and each position runs through upNextTick, which shows
// the card and may start the advance. Every move ends in navigateEpisode, which bounds the wait
// and hands the answer to applyResolvedEpisode for the switch. Lookups are not cancelled: their
// answers are checked against the open generation and a guarded pointer before they touch state.
// Property signals come from publish, which compares the shown values with the last ones.
bool isEpisodeKey(const std::optional<WatchProgressKey>& key)
{
    return key && key->mediaType == QLatin1String("episode");
}

using OptionalRequest = std::optional<PlaybackRequest>;

// Each helper keeps its callable in its own frame: a coroutine lambda's captures live in the
// callable, which must outlive the work it started (even work that outlives a time-out).
QCoro::Task<OptionalRequest> callResolver(PlayerUpNext::Resolver resolver)
{
    QCoro::Task<OptionalRequest> task = resolver();
    co_return co_await std::move(task);
}

QCoro::Task<OptionalRequest> callRequestResolver(PlayerEpisodeConfig::RequestResolver resolver, PlaybackRequest request)
{
    QCoro::Task<OptionalRequest> task = resolver(std::move(request));
    co_return co_await std::move(task);
}

template <typename T>
QCoro::Task<T> callLookup(std::function<QCoro::Task<T>(WatchProgressKey)> lookup, WatchProgressKey key)
{
    QCoro::Task<T> task = lookup(std::move(key));
    co_return co_await std::move(task);
}

// The series' picture kept with a request or an item.
std::optional<QString> snapshotImage(const std::optional<ContentSnapshot>& snapshot)
{
    if (!snapshot)
        return std::nullopt;
    // A backdrop that is present but has no usable address falls through to the poster, just like
    // a missing one.
    if (const auto image = httpImageAddress(snapshot->backdropUrl))
        return image;
    return httpImageAddress(snapshot->posterUrl);
}

// Wraps an answer already at hand, so that navigateEpisode can treat it like a lookup.
QCoro::Task<OptionalRequest> fixedAnswer(OptionalRequest answer) { co_return answer; }

// The previous episode, or none when asking fails.
QCoro::Task<std::optional<PlaybackRequest>> askOrNothing(PlayerEpisodeConfig::RequestResolver resolver,
                                                         PlaybackRequest request)
{
    // A failure becomes an empty answer here, so it reaches navigateEpisode by its no-answer
    // branch and not as an exception whose text would go into the toast.
    try {
        QCoro::Task<OptionalRequest> task = callRequestResolver(std::move(resolver), std::move(request));
        co_return co_await std::move(task);
    } catch (...) {
        co_return std::nullopt;
    }
}

// The shared pointer sits in this coroutine's frame, so the answer outlives the wait even when
// onOpenStarted resets the member that held it.
QCoro::Task<OptionalRequest> pendingAnswer(std::shared_ptr<PendingAnswer<OptionalRequest>> pending)
{
    QCoro::Task<OptionalRequest> task = pending->wait();
    co_return co_await std::move(task);
}

QCoro::Task<OptionalRequest> queueItemRequest(QPointer<PlayerUpNext> self, int index)
{
    if (!self)
        co_return std::nullopt;
    QCoro::Task<OptionalRequest> task = self->requestForQueueItem(index);
    co_return co_await std::move(task);
}

using EpisodeResolver = std::function<QCoro::Task<OptionalRequest>()>;

// Built outside the coroutines that pick them: the lifetime check takes a copied closure's
// constructor there for a reference parameter of the coroutine.
EpisodeResolver pendingResolver(std::shared_ptr<PendingAnswer<OptionalRequest>> pending)
{
    return [pending] { return pendingAnswer(pending); };
}

EpisodeResolver lookupResolver(PlayerEpisodeConfig::RequestResolver lookup, PlaybackRequest request)
{
    // The closure holds copies, so the question stays about the request that was current when the
    // move was asked for.
    return [lookup, request] { return callRequestResolver(lookup, request); };
}

} // namespace

std::optional<QString> httpImageAddress(const std::optional<QString>& text)
{
    if (!text)
        return std::nullopt;
    // The prefix test is case-sensitive and also lets https through. Blank text, a local path or
    // an upper-case scheme gives none.
    const QString trimmed = text->trimmed();
    if (!trimmed.startsWith(QLatin1String("http")))
        return std::nullopt;
    return trimmed;
}

// Live is ruled out first, whatever the key says. Without an episode key, a queue whose first item
// is an episode is enough.
bool isEpisodeLikeRequest(const PlaybackRequest& request)
{
    if (request.isLive)
        return false;
    if (isEpisodeKey(request.progressKey))
        return true;
    return !request.followUps.isEmpty() && request.followUps.first().mediaKind == MediaKind::episode;
}

PlayerUpNext::PlayerUpNext(PlayerScaffoldState& scaffold, PlayerProgressReports& progress, Scheduler& scheduler,
                           AppErrorReporter& reporter, PlayerEpisodeConfig config, QObject* parent)
    : QObject(parent)
    , m_scaffold(scaffold)
    , m_progress(progress)
    , m_scheduler(scheduler)
    , m_reporter(reporter)
    , m_config(std::move(config))
{
    connect(&scaffold, &PlayerScaffoldState::openStarted, this, &PlayerUpNext::onOpenStarted);
    connect(&scaffold, &PlayerScaffoldState::mediaHanded, this, &PlayerUpNext::onMediaHanded);
    connect(&scaffold, &PlayerScaffoldState::positionReported, this, &PlayerUpNext::onPosition);
    // Completion counts as a position at the full length, so a countdown can still finish when the
    // last reported position stopped short of the end.
    connect(&scaffold, &PlayerScaffoldState::playbackCompleted, this, [this](Micros duration) {
        m_lastOnDemandPosition = duration;
        upNextTick(duration);
    });
    // The count survives opens and is cleared by activity, so the "still watching" card needs
    // three automatic advances in a row without any.
    connect(&scaffold, &PlayerScaffoldState::viewerActivity, this, [this] { m_autoAdvanceCount = 0; });
    // The card's texts come from the request as well.
    connect(&scaffold, &PlayerScaffoldState::currentRequestChanged, this, &PlayerUpNext::publish);
    // Sets the baseline for publish without sending signals.
    m_shown = shownNow();
}

PlayerUpNext::Shown PlayerUpNext::shownNow() const
{
    return {isCardShown(), secondsLeftValue(), modeIndex(), isEpisodeSwitchBusy(), nextTitle(),
            cardCode(),    cardTitle(),        cardImage(), countdownProgress()};
}

void PlayerUpNext::publish()
{
    const Shown now = shownNow();
    // The new values are stored before any signal goes out, so a slot that leads back into publish
    // compares against them and does not repeat the same signals.
    const Shown before = std::exchange(m_shown, now);
    if (now.cardShown != before.cardShown)
        emit cardShownChanged();
    if (now.secondsLeft != before.secondsLeft)
        emit secondsLeftChanged();
    if (now.mode != before.mode)
        emit modeChanged();
    if (now.busy != before.busy)
        emit busyChanged();
    if (now.nextTitle != before.nextTitle)
        emit nextTitleChanged();
    if (now.cardCode != before.cardCode)
        emit cardCodeChanged();
    if (now.cardTitle != before.cardTitle)
        emit cardTitleChanged();
    if (now.cardImage != before.cardImage)
        emit cardImageChanged();
    if (now.countdownProgress != before.countdownProgress)
        emit countdownProgressChanged();
}

QString PlayerUpNext::nextTitle() const
{
    if (m_nextItemInfo && !m_nextItemInfo->title.isEmpty())
        return m_nextItemInfo->title;
    const PlaybackRequest& request = m_scaffold.currentRequest();
    // A queued item gives the title here even when it has no address, while the card's texts and
    // playNextEpisode pass over such an item.
    if (!request.followUps.isEmpty())
        return request.followUps.first().title;
    if (m_resolvedNextRequest)
        return m_resolvedNextRequest->episodeTitle.value_or(m_resolvedNextRequest->title);
    return QString();
}

UpNextCardInfo PlayerUpNext::upNextCardInfo() const
{
    const PlaybackRequest& current = m_scaffold.currentRequest();
    UpNextCardInfo info;
    if (hasQueueItemWithAddress()) {
        const PlaybackFollowUp& item = current.followUps.first();
        // Season and episode fall back to the key separately: an item with episode 5 but no season
        // takes only the season from its key.
        const std::optional<int> season =
            item.seasonNumber ? item.seasonNumber : (item.progressKey ? item.progressKey->seasonNumber : std::nullopt);
        const std::optional<int> episode = item.episodeNumber ? item.episodeNumber
                                           : item.progressKey ? item.progressKey->episodeNumber
                                                              : std::nullopt;
        info.episodeCode = episodeCode(season, episode);
        const QString fetched = m_nextItemInfo ? m_nextItemInfo->title.trimmed() : QString();
        info.title = fetched.isEmpty() ? item.title : fetched;
        // The picture is sought in three places: the fetched info, the item's own snapshot, then
        // the snapshot of what is playing now. The last is fair only because a queue item without
        // its own snapshot also inherits that one in requestForQueueItem.
        info.imageUrl = httpImageAddress(m_nextItemInfo ? m_nextItemInfo->imageUrl : std::nullopt);
        if (!info.imageUrl)
            info.imageUrl = snapshotImage(item.snapshot);
        if (!info.imageUrl)
            info.imageUrl = snapshotImage(current.snapshot);
    } else if (m_resolvedNextRequest) {
        const PlaybackRequest& next = *m_resolvedNextRequest;
        if (next.progressKey)
            info.episodeCode = episodeCode(next.progressKey->seasonNumber, next.progressKey->episodeNumber);
        info.title = next.episodeTitle.value_or(next.title);
        info.imageUrl = httpImageAddress(next.artworkUrl);
        if (!info.imageUrl)
            info.imageUrl = snapshotImage(next.snapshot);
    }
    return info;
}

// The share of the countdown that has passed: 4 seconds left of 10 give 0.6. A length under one
// second gives 0, which also keeps the division away from zero. The clamp is needed because the
// seconds are rounded up: 3 left of 2.5 would give -0.2.
double PlayerUpNext::countdownProgress() const
{
    if (!m_secondsLeft || m_countdownLength < Micros(1'000'000))
        return 0;
    const double lengthSeconds = double(m_countdownLength.count()) / 1e6;
    return std::clamp(1.0 - double(*m_secondsLeft) / lengthSeconds, 0.0, 1.0);
}

void PlayerUpNext::onOpenStarted()
{
    // Goes through hideCard because clearing the seconds directly would leave the controls pinned.
    hideCard();
    m_overshot = false;
    m_advanceStarted = false;
    m_dismissed = false;
    m_nextEpisodeResolving = false;
    m_nextEpisodeRequested = false;
    m_resolvedNextRequest.reset();
    m_pendingNext.reset();
    // A navigation may still be waiting when an open starts. Clearing its flags lets a new one
    // begin, and the navigation counter then keeps the older one from clearing the flags of the
    // newer.
    m_episodeSwitchBusy = false;
    m_episodeNavigationInFlight = false;
    m_lastOnDemandPosition.reset();
    m_previousEpisodeRequest.reset();
    // The queued item's title and image belong to the request, not to one open of it.
    if (m_itemInfoRequest != m_scaffold.currentRequest()) {
        // The three go together: the remembered request is what stops prefetchNextItemInfo from
        // asking again, so it must not outlive the info it stands for.
        m_itemInfoRequest.reset();
        m_nextItemInfo.reset();
        m_pendingItemInfo.reset();
    }
    publish();
}

// Has to run after onOpenStarted for the same open, which would otherwise throw away the pending
// answers started here.
void PlayerUpNext::onMediaHanded()
{
    resolveNextEpisode();
    prefetchNextItemInfo();
    loadCurrentEpisodeInfo();
    askPreviousEpisode();
}

void PlayerUpNext::onPosition(Micros position)
{
    // applyResolvedEpisode marks the player as opening before it switches, so late positions of
    // the outgoing media are not taken for the new one.
    if (m_scaffold.currentRequest().isLive || m_scaffold.isOpening())
        return;
    m_lastOnDemandPosition = position;
    upNextTick(position);
}

// Looks at the first item only; when that has no address, later ones are not tried.
bool PlayerUpNext::hasQueueItemWithAddress() const
{
    const PlaybackRequest& request = m_scaffold.currentRequest();
    return !request.followUps.isEmpty() && !request.followUps.first().url.isEmpty();
}

void PlayerUpNext::hideCard()
{
    // A value in m_secondsLeft means the card is up and the controls are pinned. Returning early
    // keeps each release matched to the one pin taken in upNextTick.
    if (!m_secondsLeft)
        return;
    m_scaffold.releaseControlsPin();
    m_secondsLeft.reset();
    publish();
}

// Runs for every accepted position and decides between no card, a card and the advance. It is also
// called with a stored position once a next episode is found, so it must not rely on playback
// moving.
void PlayerUpNext::upNextTick(Micros position)
{
    if (!m_scaffold.isMounted() || !m_scaffold.engine() || m_episodeSwitchBusy || m_episodeNavigationInFlight ||
        m_dismissed || m_advanceStarted || m_scaffold.isErrorShown())
        return;
    const PlaybackRequest& request = m_scaffold.currentRequest();
    const Micros duration = m_scaffold.engine()->duration();
    std::optional<UpNextPlan> plan;
    // With autoplay off the configured timing is ignored and the card is planned for the end of
    // the media.
    if (isEpisodeLikeRequest(request))
        plan = planUpNext(duration, m_config.offset, m_config.autoplay ? m_config.timing : NextEpisodeTiming::end);
    if (!plan || position < plan->cardAt) {
        // Moving back before the card's start ends the overshoot, so the planned moment applies
        // again on the next approach.
        m_overshot = false;
        hideCard();
        return;
    }
    const bool shown = m_secondsLeft.has_value();
    // Landing well past the planned moment with no card up, as after a seek, must not jump at
    // once. With nextAt at 1200 s and a duration of 1260 s, a position of 1230 s would leave -30
    // s; counting to the end instead leaves 30 s.
    if (plan->nextAt < duration && !shown && position > plan->nextAt + Micros(500ms))
        m_overshot = true;
    const Micros target = m_overshot ? duration : plan->nextAt;
    const Micros length = target - plan->cardAt;
    const Micros remaining = target - position;
    if (!hasQueueItemWithAddress() && !m_resolvedNextRequest) {
        hideCard();
        if (!m_nextEpisodeRequested) {
            // Set before asking, so that an empty answer, which leads back here through
            // applyNextEpisode, does not start another lookup. One request is allowed per open,
            // and a lookup already running counts as that one.
            m_nextEpisodeRequested = true;
            if (!m_nextEpisodeResolving)
                resolveNextEpisode();
        }
        return;
    }
    // Rounded up, so 2.1 s left reads 3 and 0 appears only when the target is reached or passed.
    const int seconds = remaining > Micros(0) ? int((remaining.count() + 999'999) / 1'000'000) : 0;
    if (!shown) {
        // The mode is settled when the card appears and kept while it is up. After three automatic
        // advances the fourth card asks instead of counting down.
        m_mode = !m_config.autoplay       ? UpNextMode::manual
                 : m_autoAdvanceCount < 3 ? UpNextMode::countdown
                                          : UpNextMode::stillWatching;
        m_scaffold.pinControlsForOverlay();
    }
    // Positions within the same second change nothing on the card, so they send no signals.
    if (!shown || m_secondsLeft != seconds || m_countdownLength != length) {
        m_secondsLeft = seconds;
        m_countdownLength = length;
        publish();
    }
    // The advance starts up to half a second early, since the next position report may come after
    // the target. The flag stops later ticks from starting a second advance and lasts until the
    // next open.
    if (m_mode == UpNextMode::countdown && remaining <= Micros(500ms)) {
        m_advanceStarted = true;
        runDetached(m_reporter, QStringLiteral("player_up_next_advance"), playNextEpisode(true));
    }
}

void PlayerUpNext::dismissUpNext()
{
    // Holds until the next open, so seeking back and forth does not bring the card up again. It
    // must be set before a further tick can run.
    m_dismissed = true;
    hideCard();
}

void PlayerUpNext::playNow()
{
    runDetached(m_reporter, QStringLiteral("player_up_next_play_now"), playNextEpisode(false));
}

QCoro::Task<void> PlayerUpNext::applyNextEpisode(QPointer<PlayerUpNext> self, quint64 generation,
                                                 std::shared_ptr<PendingAnswer<OptionalRequest>> pending)
{
    try {
        QCoro::Task<std::optional<PlaybackRequest>> waiting = pending->wait();
        std::optional<PlaybackRequest> answer = co_await std::move(waiting);
        // The pointer comes first because everything after it reads the player. On a newer open
        // nothing is reset here, as the resolving flag then belongs to that open's lookup.
        if (!self || generation != self->m_scaffold.openGeneration() || !self->m_scaffold.isMounted())
            co_return;
        self->m_resolvedNextRequest = std::move(answer);
        self->m_nextEpisodeResolving = false;
        self->publish();
        // The answer may arrive when the position is already in the card's range. Ticking with the
        // last position shows the card at once, even while playback is paused.
        if (self->m_lastOnDemandPosition)
            self->upNextTick(*self->m_lastOnDemandPosition);
    } catch (...) {
        if (self && generation == self->m_scaffold.openGeneration()) {
            self->m_resolvedNextRequest.reset();
            self->m_nextEpisodeResolving = false;
        }
    }
}

QCoro::Task<void>
PlayerUpNext::applyNextItemInfo(QPointer<PlayerUpNext> self, quint64 generation,
                                std::shared_ptr<PendingAnswer<std::optional<EpisodeDisplayInfo>>> pending)
{
    QCoro::Task<std::optional<EpisodeDisplayInfo>> waiting = pending->wait();
    std::optional<EpisodeDisplayInfo> info = co_await std::move(waiting);
    // An answer without a title is dropped whole, picture included, and the queued item's own
    // texts stay. A failed lookup arrives here as none.
    if (!self || generation != self->m_scaffold.openGeneration() || !info || info->title.isEmpty())
        co_return;
    self->m_nextItemInfo = std::move(info);
    self->publish();
}

QCoro::Task<void> PlayerUpNext::applyCurrentEpisodeInfo(QPointer<PlayerUpNext> self, quint64 generation,
                                                        WatchProgressKey key)
{
    // The pointer is used unchecked because the task runs up to its first wait inside the call
    // from loadCurrentEpisodeInfo, while the player still exists. After the wait it has to be
    // checked.
    QCoro::Task<std::optional<EpisodeDisplayInfo>> lookup = self->lookUpEpisode(std::move(key));
    std::optional<EpisodeDisplayInfo> info = co_await std::move(lookup);
    if (!self || !info || info->title.isEmpty() || generation != self->m_scaffold.openGeneration())
        co_return;
    self->m_scaffold.replaceCurrentRequest(
        copyPlaybackRequestWith(self->m_scaffold.currentRequest(), {info->imageUrl, info->title, std::nullopt}));
}

void PlayerUpNext::resolveNextEpisode()
{
    const PlaybackRequest request = m_scaffold.currentRequest();
    if (!isEpisodeLikeRequest(request) || m_nextEpisodeResolving || !m_config.nextEpisode)
        return;
    // Set before the lookup starts: an answer that is ready at once clears the flag in
    // applyNextEpisode, and setting it afterwards would leave it stuck.
    m_nextEpisodeResolving = true;
    const quint64 generation = m_scaffold.openGeneration();
    m_pendingNext = PendingAnswer<OptionalRequest>::start(callRequestResolver(m_config.nextEpisode, request));
    runDetached(m_reporter, QStringLiteral("player_resolve_next_episode"),
                applyNextEpisode(QPointer(this), generation, m_pendingNext));
}

std::optional<WatchProgressKey> PlayerUpNext::keyForItem(const PlaybackFollowUp& item) const
{
    if (item.progressKey)
        return item.progressKey;
    const std::optional<WatchProgressKey>& current = m_scaffold.currentRequest().progressKey;
    if (!current || !isEpisodeLikeRequest(m_scaffold.currentRequest()))
        return std::nullopt;
    // Everything but the media type and the numbers comes from the current key. Playing season 2
    // episode 4 with an item numbered 2 and 5 gives the same key for season 2 episode 5.
    WatchProgressKey key = *current;
    key.mediaType = QStringLiteral("episode");
    key.seasonNumber = item.seasonNumber;
    key.episodeNumber = item.episodeNumber;
    return key;
}

QCoro::Task<std::optional<EpisodeDisplayInfo>> PlayerUpNext::lookUpEpisode(WatchProgressKey key)
{
    if (!m_config.episodeInfo)
        co_return std::nullopt;
    // Copied out of the settings, then moved into callLookup's frame, so the callable outlives
    // both the time limit and the player.
    auto lookup = m_config.episodeInfo;
    try {
        // A lookup that takes longer than the limit ends as an exception, which the handler below
        // turns into none, like any other failure.
        QCoro::Task<std::optional<EpisodeDisplayInfo>> bounded =
            answerWithin(m_scheduler, callLookup(std::move(lookup), std::move(key)), Millis(lookupLimit));
        co_return co_await std::move(bounded);
    } catch (...) {
        co_return std::nullopt;
    }
}

void PlayerUpNext::prefetchNextItemInfo()
{
    const PlaybackRequest request = m_scaffold.currentRequest();
    // The same request opened again keeps the info it has. The request is remembered only once a
    // key is found, so one without a key leaves no mark.
    if (m_itemInfoRequest == request || request.followUps.isEmpty())
        return;
    const std::optional<WatchProgressKey> key = keyForItem(request.followUps.first());
    if (!key)
        return;
    m_itemInfoRequest = request;
    m_pendingItemInfo = PendingAnswer<std::optional<EpisodeDisplayInfo>>::start(lookUpEpisode(*key));
    runDetached(m_reporter, QStringLiteral("player_prefetch_next_item"),
                applyNextItemInfo(QPointer(this), m_scaffold.openGeneration(), m_pendingItemInfo));
}

void PlayerUpNext::loadCurrentEpisodeInfo()
{
    const PlaybackRequest request = m_scaffold.currentRequest();
    // A request that already has an episode title needs no lookup; requestForQueueItem fills it in
    // from the prefetched info when it can.
    if (!isEpisodeKey(request.progressKey) || request.episodeTitle)
        return;
    runDetached(m_reporter, QStringLiteral("player_current_episode_info"),
                applyCurrentEpisodeInfo(QPointer(this), m_scaffold.openGeneration(), *request.progressKey));
}

void PlayerUpNext::askPreviousEpisode()
{
    const PlaybackRequest request = m_scaffold.currentRequest();
    if (!isEpisodeKey(request.progressKey) || request.isLive || !m_config.previousEpisode) {
        m_previousEpisodeRequest.reset();
        return;
    }
    // Asked ahead and only stored, so previousEpisode can often answer at once. askOrNothing keeps
    // a failure from surfacing while nobody is waiting.
    m_previousEpisodeRequest =
        PendingAnswer<std::optional<PlaybackRequest>>::start(askOrNothing(m_config.previousEpisode, request));
}

QCoro::Task<std::optional<PlaybackRequest>> PlayerUpNext::requestForQueueItem(int index)
{
    QPointer<PlayerUpNext> self(this);
    // A copy, since the current request may be replaced during the waits below.
    const PlaybackRequest current = m_scaffold.currentRequest();
    if (index < 0 || index >= current.followUps.size() || current.followUps[index].url.isEmpty())
        co_return std::nullopt;
    const PlaybackFollowUp item = current.followUps[index];
    PlaybackRequest next;
    next.url = item.url;
    next.title = item.title;
    next.isLive = item.mediaKind == MediaKind::live;
    next.protocol = item.protocol;
    next.headers = item.headers;
    next.candidateId = item.candidateId;
    next.sourceId = item.sourceId;
    next.sourceName = item.sourceName;
    // Only the items after the chosen one move on: taking index 0 of three leaves two, and the
    // last item leaves an empty queue.
    next.followUps = current.followUps.mid(index + 1);
    next.progressKey = keyForItem(item);
    next.snapshot = item.snapshot ? item.snapshot : current.snapshot;
    if (next.progressKey && !next.isLive && m_config.resumePosition) {
        auto lookup = m_config.resumePosition;
        // The resume position is a nicety: a failure or time-out starts the episode without one
        // and does not stop the move.
        try {
            QCoro::Task<std::optional<Micros>> bounded =
                answerWithin(m_scheduler, callLookup(std::move(lookup), *next.progressKey), Millis(lookupLimit));
            next.startPosition = co_await std::move(bounded);
        } catch (...) {
            next.startPosition.reset();
        }
        // The player may have gone during the wait, and the code below reads its members.
        if (!self)
            co_return std::nullopt;
    }
    // The prefetch covers the first queued item only. The local pointer keeps the answer alive
    // while waiting, and after this wait only local values are used, so no second check of the
    // player is needed.
    if (index == 0 && m_pendingItemInfo) {
        std::shared_ptr<PendingAnswer<std::optional<EpisodeDisplayInfo>>> pending = m_pendingItemInfo;
        QCoro::Task<std::optional<EpisodeDisplayInfo>> waiting = pending->wait();
        const std::optional<EpisodeDisplayInfo> info = co_await std::move(waiting);
        if (info && !info->title.isEmpty()) {
            next.episodeTitle = info->title;
            next.artworkUrl = info->imageUrl;
        }
    }
    co_return next;
}

QCoro::Task<void> PlayerUpNext::playNextEpisode(bool automatic)
{
    NavigationOptions options;
    options.finishCurrent = true;
    options.automatic = automatic;
    Resolver resolver;
    // Uses only what the card can show, a queued item or an episode already resolved. Unlike
    // nextEpisode it neither waits for a running lookup nor starts one.
    if (hasQueueItemWithAddress()) {
        // The queued item names its own source, so applyResolvedEpisode will switch alternatives
        // off for it.
        options.keepSourceLocked = true;
        resolver = [self = QPointer(this)] { return queueItemRequest(self, 0); };
    } else if (m_resolvedNextRequest) {
        resolver = [next = *m_resolvedNextRequest] { return fixedAnswer(next); };
    } else {
        co_return;
    }
    QCoro::Task<void> navigation = navigateEpisode(std::move(resolver), options);
    co_await std::move(navigation);
}

QCoro::Task<void> PlayerUpNext::nextEpisode()
{
    NavigationOptions options;
    Resolver resolver;
    if (hasQueueItemWithAddress()) {
        options.keepSourceLocked = true;
        resolver = [self = QPointer(this)] { return queueItemRequest(self, 0); };
    } else if (m_resolvedNextRequest) {
        resolver = [next = *m_resolvedNextRequest] { return fixedAnswer(next); };
    } else if (m_pendingNext && m_nextEpisodeResolving) {
        // Joins the lookup already running for this open, which saves asking the same question
        // twice.
        resolver = pendingResolver(m_pendingNext);
    } else if (m_config.nextEpisode) {
        resolver = lookupResolver(m_config.nextEpisode, m_scaffold.currentRequest());
    } else {
        co_return;
    }
    QCoro::Task<void> navigation = navigateEpisode(std::move(resolver), options);
    co_await std::move(navigation);
}

QCoro::Task<void> PlayerUpNext::previousEpisode()
{
    Resolver resolver;
    // The prefetched answer is taken out of the member, so another call before the next open asks
    // afresh.
    if (m_previousEpisodeRequest) {
        // It serves once.
        resolver = pendingResolver(std::exchange(m_previousEpisodeRequest, {}));
    } else if (m_config.previousEpisode) {
        resolver = lookupResolver(m_config.previousEpisode, m_scaffold.currentRequest());
    } else {
        co_return;
    }
    QCoro::Task<void> navigation = navigateEpisode(std::move(resolver), {});
    co_await std::move(navigation);
}

QCoro::Task<void> PlayerUpNext::pickEpisode()
{
    if (!m_config.episodePicker)
        co_return;
    NavigationOptions options;
    // The viewer may take any time to pick, so there is no time limit and no busy state. Not being
    // relative, the pick still applies when another open has happened meanwhile, and closing the
    // picker without a choice shows no toast.
    options.showBusy = false;
    options.relative = false;
    options.timeout.reset();
    Resolver resolver = lookupResolver(m_config.episodePicker, m_scaffold.currentRequest());
    QCoro::Task<void> navigation = navigateEpisode(std::move(resolver), options);
    co_await std::move(navigation);
}

void PlayerUpNext::toast(const QString& english, const QString& french, const QString& detail)
{
    if (!m_config.showToast)
        return;
    QString text = loadL10nForLocale(QStringView(m_config.uiLanguage)).text(english, french);
    if (!detail.isEmpty())
        text += QStringLiteral(" (") + detail + QLatin1Char(')');
    m_config.showToast(text);
}

QCoro::Task<void> PlayerUpNext::navigateEpisode(Resolver resolver, NavigationOptions options)
{
    // One navigation at a time: a second call is dropped, not queued.
    if (!m_scaffold.isMounted() || m_episodeNavigationInFlight)
        co_return;
    QPointer<PlayerUpNext> self(this);
    const quint64 generation = m_scaffold.openGeneration();
    // Identifies this call after its waits, when onOpenStarted may already have let a newer
    // navigation in.
    const int n = ++m_episodeNavigationCounter;
    m_episodeNavigationInFlight = true;
    if (options.showBusy) {
        m_episodeSwitchBusy = true;
        publish();
    }
    const QString unable = QStringLiteral("Unable to load episode");
    const QString unableFr = QStringLiteral("Impossible de charger l'épisode");
    try {
        // The limit covers finding the episode, not opening it. After a time-out control goes to
        // the handler below, so a late answer is not applied.
        QCoro::Task<OptionalRequest> bounded = answerWithin(m_scheduler, callResolver(resolver), options.timeout);
        std::optional<PlaybackRequest> answer = co_await std::move(bounded);
        if (self && m_scaffold.isMounted() && n == m_episodeNavigationCounter) {
            // Next and previous only make sense from the media they were asked for, so their
            // answer is dropped once another open has begun.
            if (options.relative && generation != m_scaffold.openGeneration()) {
                logPlayer(QStringLiteral("episode navigation dropped: the media it was "
                                         "resolved for is no longer playing"));
            } else if (answer) {
                // Counted before the switch, so the next episode's card already sees it. A move
                // the viewer asked for starts again from 0.
                m_autoAdvanceCount = options.automatic ? m_autoAdvanceCount + 1 : 0;
                QCoro::Task<void> applying =
                    applyResolvedEpisode(std::move(*answer), options.keepSourceLocked, options.finishCurrent);
                co_await std::move(applying);
            } else if (options.relative) {
                toast(unable, unableFr);
            }
        }
    } catch (const PlayerTimeoutError&) {
        if (self)
            toast(unable, unableFr);
    } catch (...) {
        if (self)
            toast(unable, unableFr, errorText(std::current_exception()));
    }
    // A newer navigation owns the flags by now, or the player is gone; either way nothing here may
    // be touched.
    if (!self || n != m_episodeNavigationCounter)
        co_return;
    m_episodeNavigationInFlight = false;
    if (m_episodeSwitchBusy && m_scaffold.isMounted()) {
        m_episodeSwitchBusy = false;
        publish();
    }
}

QCoro::Task<void> PlayerUpNext::applyResolvedEpisode(PlaybackRequest request, bool keepSourceLocked, bool finishCurrent)
{
    logPlayer(QStringLiteral("_applyResolvedEpisode next=%1").arg(request.title));
    // Has to come before the switch, while the current request is still the outgoing episode;
    // afterwards its progress would be reported against the new one. startOver follows so that the
    // report is made from the old state.
    m_progress.reportProgressNow(finishCurrent);
    m_progress.startOver();
    hideCard();
    m_scaffold.setAlternativesAllowed(!keepSourceLocked);
    // From here until the open is done, onPosition ignores reports, so the old media cannot bring
    // the card back.
    m_scaffold.setOpening(true);
    // A fresh failure state, the request-changed callback and the open.
    QCoro::Task<void> switching = m_scaffold.switchPlayerRequest(std::move(request));
    co_await std::move(switching);
}

} // namespace ostrel
