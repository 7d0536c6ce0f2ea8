// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "live/live_actions.h"

#include "core/app_process_values.h"
#include "core/app_services.h"
#include "core/log.h"
#include "core/run_detached.h"
#include "live/live_playback_session.h"
#include "live/live_user_state.h"
#include "model/current_live_channel.h"
#include "model/live_channel_rows.h"
#include "model/live_text_rules.h"
#include "playback/current_playback.h"
#include "playback/playback_leases.h"
#include "sources/source_state.h"
#include "storage/catalog_state.h"

#include <QHash>

namespace ostrel {

namespace {

// Turns the player's live requests (stepping, number entry, the picker) into a new playback
// request and keeps the shared current-channel state in line with it. The channel changes converge
// on switchTo(), which updates that state through switchLiveChannelInPlayer() and remembers the
// resulting channel under its request key. When the player later reports a live request through
// requestSwitched(), that memory restores the matching channel and zap context. Only the newest
// kAnsweredKept answers are held, so an older request finds no match. Leases are handled apart
// from this, by retakeLeaseFor().
constexpr qsizetype kAnsweredKept = 8;

// Puts looked-up channels back into the order of `ids`, so zapping follows the zap context and not
// the order of the lookup. Ids that were not found are dropped: ids c, a, b with found a, c give
// c, a.
QList<LiveChannelEntry> inIdOrder(const QStringList& ids, const QList<LiveChannelEntry>& found)
{
    QHash<QString, qsizetype> at;
    for (qsizetype i = 0; i < found.size(); ++i)
        at.insert(found.at(i).id, i);
    QList<LiveChannelEntry> ordered;
    for (const QString& id : ids)
        if (const auto it = at.constFind(id); it != at.constEnd())
            ordered.append(found.at(*it));
    return ordered;
}

} // namespace

// Looks for the current row first, then walks at most one full round from it. With rows A,
// separator, B, a step of 1 from A tries index 1, skips it and returns 2; a step of 1 from B wraps
// to 0.
std::optional<qsizetype> zapTargetIndex(const QList<LiveChannelEntry>& rows, const QString& currentId, int step)
{
    const qsizetype count = rows.size();
    if (count == 0)
        return std::nullopt;
    qsizetype i = -1;
    for (qsizetype n = 0; n < count; ++n)
        if (rows.at(n).id == currentId) {
            i = n;
            break;
        }
    // The playing channel is not in the list, so the direction of the step does not matter here.
    if (i < 0) {
        for (qsizetype n = 0; n < count; ++n)
            if (!isSeparatorRow(rows.at(n).name))
                return n;
        return std::nullopt;
    }
    for (qsizetype j = 1; j <= count; ++j) {
        // The remainder of a negative number is negative in C++, so the count is added before the
        // second remainder. From index 0 of 3 with step -1: -1 % 3 is -1, plus 3 is 2, the last
        // row.
        const qsizetype k = (((i + qsizetype(step) * j) % count) + count) % count;
        // Also ends a step of 0, or a single-row list, at once with no target.
        if (rows.at(k).id == currentId)
            return std::nullopt;
        if (!isSeparatorRow(rows.at(k).name))
            return k;
    }
    return std::nullopt;
}

QCoro::Task<PlaybackRequest> switchLiveChannelInPlayer(StateContainer* container, LiveChannelEntry channel,
                                                       std::optional<QStringList> zapContext)
{
    // Awaited before any state changes: if the options fail to load, the current channel stays as
    // it was.
    const SourceFetchOptions httpConfig = co_await container->future(sourceFetchOptionsHolder);
    setCurrentLiveChannel(*container, channel, std::move(zapContext));
    AppServices& services = container->services<AppServices>();
    // Recording runs detached, so the request is answered without waiting for it.
    runDetached(services.reporter, QStringLiteral("live_record_watched"),
                recordLiveChannelWatched(container->read(lastLiveChannelStore), channel,
                                         container->read(zapHistoryStore), channel.sourceId, channel.sourceName));
    co_return buildLivePlaybackRequest(channel, httpConfig, channel.sourceId, channel.sourceName);
}

namespace {

// Not a lambda in the coroutines below, whose lifetime check would take its parameter for one of
// the coroutine's own.
void forgetAnswer(QList<std::pair<QString, CurrentLiveChannel>>& answered, const QString& key)
{
    answered.removeIf([&](const std::pair<QString, CurrentLiveChannel>& entry) { return entry.first == key; });
}

} // namespace

// Must read the current channel after the switch, as the remembered entry is to carry the zap
// context that is now in force.
QCoro::Task<OptionalPlaybackRequest> AppLiveActions::switchTo(LiveChannelEntry channel,
                                                              std::optional<QStringList> zapContext)
{
    StateContainer& container = *m_container;
    PlaybackRequest request = co_await switchLiveChannelInPlayer(&container, channel, std::move(zapContext));
    if (const auto current = container.read(currentLiveChannelState)) {
        const QString key = playbackRequestKey(request);
        // Dropping the older entry keeps one per key and moves a channel that is visited again to
        // the newest end, where it is evicted last.
        forgetAnswer(m_answered, key);
        m_answered.append({key, *current});
        while (m_answered.size() > kAnsweredKept)
            m_answered.removeFirst();
    }
    co_return request;
}

// Lets the state follow the player when it goes to a request answered earlier, such as the
// previous channel. Requests that are not live, or whose key is no longer remembered, change
// nothing.
void AppLiveActions::requestSwitched(const PlaybackRequest& request)
{
    if (!request.isLive)
        return;
    const QString key = playbackRequestKey(request);
    for (const auto& [answeredKey, channel] : std::as_const(m_answered)) {
        if (answeredKey != key)
            continue;
        const auto current = m_container->read(currentLiveChannelState);
        // When the channel already matches, the state is left alone, so its present zap context is
        // not replaced by the remembered one.
        if (!current || current->channel.id != channel.channel.id)
            m_container->notifier(currentLiveChannelState).setState(channel);
        return;
    }
}

QCoro::Task<OptionalPlaybackRequest> AppLiveActions::stepLiveChannelInList(int step)
{
    StateContainer& container = *m_container;
    const std::optional<CurrentLiveChannel> current = container.read(currentLiveChannelState);
    if (!current)
        co_return std::nullopt;
    QList<LiveChannelEntry> rows;
    // An empty zap context counts as none: the walk then goes over the channel's own group.
    if (!current->zapContext || current->zapContext->isEmpty()) {
        const std::optional<QString> group = groupKeyOfChannel(current->channel);
        if (!group)
            co_return std::nullopt;
        rows = co_await container.future(liveChannelsOfGroupState(*group));
    } else {
        const std::shared_ptr<LiveCatalogStore> store = container.read(liveCatalogStoreSource);
        const QStringList ids = *current->zapContext;
        rows = inIdOrder(ids, co_await store->liveChannelsByIds(ids));
    }
    const std::optional<qsizetype> target = zapTargetIndex(rows, current->channel.id, step);
    if (!target)
        co_return std::nullopt;
    // The zap context (or the group) stays: the list is the same after the move.
    co_return co_await switchTo(rows.at(*target), std::nullopt);
}

QCoro::Task<OptionalPlaybackRequest> AppLiveActions::zapToChannelNumber(int number)
{
    StateContainer& container = *m_container;
    const std::optional<CurrentLiveChannel> current = container.read(currentLiveChannelState);
    if (!current)
        co_return std::nullopt;
    const std::optional<LiveChannelEntry> found = co_await liveChannelForNumber(&container, number);
    // Entering the number of the playing channel must not restart it.
    if (!found || found->id == current->channel.id)
        co_return std::nullopt;
    co_return co_await switchTo(*found, std::nullopt);
}

// An exception from the switch or from `apply` ends here as false, so the picker gets an answer
// and not an exception. An empty `apply` is allowed: the switch alone then counts as success.
QCoro::Task<bool> AppLiveActions::applyPickedChannel(PickedLiveChannel picked, ApplyPlaybackRequest apply)
{
    try {
        const OptionalPlaybackRequest request = co_await switchTo(picked.channel, picked.zapContext);
        if (request && apply) {
            QCoro::Task<void> applying = apply(*request);
            co_await std::move(applying);
        }
        co_return true;
    } catch (...) {
        co_return false;
    }
}

// The returned function holds its own copy of `apply` but only a pointer to this object, which
// must therefore outlive the picker that calls it.
std::function<QCoro::Task<bool>(PickedLiveChannel)> AppLiveActions::pickApplier(const ApplyPlaybackRequest& apply)
{
    return [this, apply](PickedLiveChannel picked) { return applyPickedChannel(std::move(picked), apply); };
}

QCoro::Task<OptionalPlaybackRequest> AppLiveActions::openLivePickerFromPlayer(PlaybackRequest current,
                                                                              ApplyPlaybackRequest apply)
{
    Q_UNUSED(current);
    StateContainer& container = *m_container;
    const std::optional<CurrentLiveChannel> playing = container.read(currentLiveChannelState);
    if (!playing)
        co_return std::nullopt;
    const std::optional<QString> group = groupKeyOfChannel(playing->channel);
    if (!group)
        co_return std::nullopt;
    const LivePickerPresenter present = container.read(livePickerPresenter);
    if (!present)
        co_return std::nullopt;
    LivePickerOpening opening;
    opening.currentChannelId = playing->channel.id;
    // Opens on the list the viewer is zapping through: "My channels" when a zap context is set,
    // else the channel's group.
    opening.groupKey = playing->zapContext && !playing->zapContext->isEmpty() ? kLivePickerMyChannels : *group;
    opening.applyWhileOpen = m_surface == AppSurface::desktop;
    std::function<QCoro::Task<bool>(PickedLiveChannel)> applyNow;
    if (opening.applyWhileOpen)
        applyNow = pickApplier(apply);
    QCoro::Task<std::optional<PickedLiveChannel>> picking = present(opening, applyNow);
    const std::optional<PickedLiveChannel> picked = co_await std::move(picking);
    // Read again because picks applied while the picker was open may have changed the channel. If
    // A was playing and B was applied, closing with B needs no second switch.
    const std::optional<CurrentLiveChannel> now = container.read(currentLiveChannelState);
    if (!picked || (now && picked->channel.id == now->channel.id))
        co_return std::nullopt;
    co_return co_await switchTo(picked->channel, picked->zapContext);
}

// The order matters: the tracker is paused before the old lease ends, and the new session begins
// only once that ending has completed.
QCoro::Task<void> retakeLeaseFor(StateContainer* container, PlaybackRequest request)
{
    container->notifier(playbackLeaseHolder).tracker.pause();
    QCoro::Task<void> ending = endPlaybackLease(container);
    co_await std::move(ending);
    // The progress key's media type wins; without a key, the live flag decides between "live" and
    // "vod".
    const QString kind = request.progressKey ? request.progressKey->mediaType
                                             : (request.isLive ? QStringLiteral("live") : QStringLiteral("vod"));
    QCoro::Task<void> beginning = beginPlaybackSession(
        container, PlaybackSessionStart{kind, request.sourceId, playbackRequestKey(request), true, std::nullopt});
    co_await std::move(beginning);
}

void AppLiveActions::retakeLeaseForRequest(PlaybackRequest request)
{
    AppServices& services = m_container->services<AppServices>();
    runDetached(services.reporter, QStringLiteral("playback_lease_retake"),
                retakeLeaseFor(m_container, std::move(request)));
}

QCoro::Task<void> AppLiveActions::closeLivePlayback() { return stopLivePlayback(m_container, false); }

QCoro::Task<std::optional<LiveOsdInfo>> AppLiveActions::liveOsdInfo() { return currentLiveOsdInfo(m_container); }

// Keeps the id of the failed channel until playbackPlays() sees that same channel play.
void AppLiveActions::livePlaybackFailed()
{
    if (const auto channel = m_container->read(currentLiveChannelState))
        m_container->notifier(lastFailedLiveChannelId).setState(channel->channel.id);
}

// Clears the failure mark only for the channel that now plays; a mark left by another channel
// stays.
void AppLiveActions::playbackPlays()
{
    const auto channel = m_container->read(currentLiveChannelState);
    auto& failed = m_container->notifier(lastFailedLiveChannelId);
    if (channel && failed.state() == channel->channel.id)
        failed.setState(std::nullopt);
}

} // namespace ostrel
