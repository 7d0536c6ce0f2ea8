// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "live/live_screen_model.h"

#include "core/app_wide_state.h"
#include "core/minimum_duration.h"

#include "core/app_language.h"
#include "core/count_text.h"
#include "live/live_channel_start.h"
#include "live/live_detached.h"
#include "live/live_error_text.h"
#include "live/live_log.h"
#include "live/live_playback_session.h"
#include "live/live_screen_text.h"
#include "live/live_state_holders.h"
#include "model/live_text_rules.h"
#include "playback/current_playback.h"
#include "playback/engine/mpv_engine.h"
#include "sources/source_state.h"
#include "sources/source_sync_state.h"

#include <QPointer>

namespace ostrel {

namespace {

// Built outside the coroutines: a closure copied inside one would count as the frame's own.
std::function<QCoro::Task<void>()> entryMinimumWait(Scheduler* scheduler, AppClockFunction now, Micros start)
{
    // The closure holds copies and the scheduler's pointer, nothing of the model, so it can run
    // after the page has gone as long as the scheduler exists.
    return [scheduler, now = std::move(now), start] { return waitMinimumDuration(scheduler, now, start); };
}

// Tells "still filling" from "really empty" when there are no channels. Idle counts as in progress
// along with syncing. Inactive and Stremio sources are passed over, so if those are the only ones,
// an empty list shows "emptyGroups" and not "indexing".
bool sourceIndexingInProgress(const SourceRecordList& sources)
{
    for (const SourceRecord& record : sources)
        if (record.isActive && record.type.id != SourceKind::stremio().id &&
            (record.indexState == SourceIndexState::syncing || record.indexState == SourceIndexState::idle))
            return true;
    return false;
}

} // namespace

// State changes reach the page through recompute(), which chooses the panel. Playback on TV starts
// either from resolveEntry(), once per model, or from resumeOnTv(); both call playLiveChannel()
// with the hooks of screenHooks(), and the opened player is waited for through m_playerOpen until
// playerClosed() or the destructor answers it.
LiveScreenModel::LiveScreenModel(QObject* parent)
    : ViewModel(parent)
{
    prepareMediaEngine();
}

LiveScreenModel::~LiveScreenModel()
{
    // What waits on the page goes on once it is gone, and finds it gone; it is dropped when the
    // container went first, since that work stops the playback in it.
    std::shared_ptr<PendingAnswer<bool>> player = std::exchange(m_playerOpen, nullptr);
    // Queued on the container's lifeline so that the waiting coroutines resume after this
    // destructor is done, when their QPointer to the model is already null.
    if (player && isAttached())
        QMetaObject::invokeMethod(
            container().lifeline(), [player] { player->finish(true, nullptr); }, Qt::QueuedConnection);
}

void LiveScreenModel::bind()
{
    watch(activeSourceRecords, &LiveScreenModel::recompute);
    watch(sourceFetchOptionsHolder, &LiveScreenModel::recompute);
    watch(liveGroupList, &LiveScreenModel::recompute);
    // Progress does not affect the choice of panel; progressLine() reads it afresh, so a change
    // signal is enough.
    watch(indexProgress, &LiveScreenModel::changed);
    // Keeps the launcher's channel alive for the life of the page.
    watch(initialLiveChannel, &LiveScreenModel::changed);
    recompute();
}

void LiveScreenModel::setSurface(const QString& surface)
{
    if (surface == m_surface)
        return;
    m_surface = surface;
    emit changed();
}

void LiveScreenModel::setShellSearchText(const QString& text)
{
    if (text == m_search)
        return;
    m_search = text;
    emit changed();
}

void LiveScreenModel::recompute()
{
    const OstrelL10n& l10n = l10nOf(this);
    QString panel;
    m_errorMessage.clear();
    m_errorDetails.clear();
    auto failed = [&](const std::exception_ptr& error, const QString& name) {
        const LiveErrorText text = liveErrorText(l10n, error);
        m_errorMessage = text.text;
        m_errorDetails = text.detail;
        panel = name;
    };
    const auto sources = read(activeSourceRecords);
    const auto runtime = read(sourceFetchOptionsHolder);
    const auto groups = read(liveGroupList);
    // The order of the tests is the priority: sources, then runtime, then groups. With sources
    // loaded, runtime loading and groups failed, the panel is "loading", not "groupsError". A
    // value is dereferenced only after its loading and error cases are ruled out.
    if (sources.isLoading())
        panel = QStringLiteral("loading");
    else if (sources.hasError())
        failed(sources.error(), QStringLiteral("sourcesError"));
    else if (sources.dataValue()->isEmpty())
        panel = QStringLiteral("noSources");
    else if (runtime.isLoading())
        panel = QStringLiteral("loading");
    else if (runtime.hasError())
        failed(runtime.error(), QStringLiteral("runtimeError"));
    else if (groups.isLoading())
        panel = QStringLiteral("loading");
    else if (groups.hasError())
        failed(groups.error(), QStringLiteral("groupsError"));
    else {
        const LiveGroupList list = *groups.dataValue();
        // Set only once all three states have answered; under the other panels these two fields
        // keep their last values.
        m_hasChannels = list.hasChannels;
        m_hiddenAdult = list.hiddenAdultGroupCount;
        // With no groups and no channels while a source is syncing, the panel is "indexing". With
        // no groups but hasChannels true it is "emptyGroups", even during a sync.
        if (!list.groups.isEmpty())
            panel = QStringLiteral("ready");
        else if (!list.hasChannels && sourceIndexingInProgress(*sources.dataValue()))
            panel = QStringLiteral("indexing");
        else
            panel = QStringLiteral("emptyGroups");
    }
    // A reload keeps what was shown until it answers.
    if (panel == QStringLiteral("loading") && m_panel != QStringLiteral("loading") && !m_panel.isEmpty() && m_hadAnswer)
        panel = m_panel;
    // On a first load this stays false and "loading" shows. After "ready" it is true, so a reload
    // that computes "loading" is turned back into "ready" above.
    if (panel != QStringLiteral("loading"))
        m_hadAnswer = true;
    m_panel = panel;
    emit changed();
}

// Zero hidden groups give an empty line; one gives "1 adult group hidden (Parental control)",
// worded apart from the plural in both languages.
QString LiveScreenModel::adultGroupsLine() const
{
    if (m_hiddenAdult < 1)
        return {};
    const OstrelL10n& l10n = l10nOf(this);
    const QString n = formatCount(l10n, m_hiddenAdult);
    const QString count = m_hiddenAdult == 1 ? l10n.text(QStringLiteral("1 adult group hidden"),
                                                         QStringLiteral("1 groupe pour adultes masqué"))
                                             : l10n.text(n + QStringLiteral(" adult groups hidden"),
                                                         n + QStringLiteral(" groupes pour adultes masqués"));
    return count + QStringLiteral(" (") +
           l10n.text(QStringLiteral("Parental control"), QStringLiteral("Contrôle parental")) + QStringLiteral(")");
}

QString LiveScreenModel::progressLine() const
{
    if (!isAttached())
        return {};
    const auto sources = read(activeSourceRecords).dataValue();
    if (!sources)
        return {};
    const IndexProgressMap progress = read(indexProgress);
    qint64 channels = 0;
    qint64 titles = 0;
    // Sums over the active sources: 120 channels in one and 80 in another are reported as 200. A
    // source without a progress entry adds nothing.
    for (const SourceRecord& record : *sources) {
        const auto found = progress.find(record.id);
        if (found == progress.end())
            continue;
        channels += found->second.liveChannels;
        titles += found->second.entries;
    }
    return indexProgressLine(l10nOf(this), channels, titles);
}

// The shell's text is stored whatever the surface, but takes effect on desktop alone; switching to
// desktop later brings the stored text into use.
QString LiveScreenModel::searchQuery() const { return m_surface == QStringLiteral("desktop") ? m_search : QString(); }

QString LiveScreenModel::initialState() const
{
    if (!isAttached())
        return QStringLiteral("loading");
    const auto initial = read(initialLiveChannel);
    if (initial.isLoading())
        return QStringLiteral("loading");
    // Two levels of optional: the outer one says the lookup answered, the inner one whether it
    // found a channel. A failed lookup has no data and so reads as "none".
    return initial.hasData() && *initial.dataValue() ? QStringLiteral("channel") : QStringLiteral("none");
}

// The name, subtitle and logo getters may be called before the model is attached, when there is no
// container to read; they then answer an empty string, as they do without a channel.
QString LiveScreenModel::initialName() const
{
    const auto initial = isAttached() ? read(initialLiveChannel).dataValue() : std::nullopt;
    return initial && *initial ? normalizeLiveChannelName((*initial)->name) : QString();
}

QString LiveScreenModel::initialSubtitle() const
{
    const auto initial = isAttached() ? read(initialLiveChannel).dataValue() : std::nullopt;
    return initial && *initial ? liveChannelSubtitle(l10nOf(this), **initial) : QString();
}

QString LiveScreenModel::initialLogo() const
{
    const auto initial = isAttached() ? read(initialLiveChannel).dataValue() : std::nullopt;
    return initial && *initial && (*initial)->logoUrl ? (*initial)->logoUrl->toString() : QString();
}

// Each retry invalidates just the state its panel complains about; the watches set in bind() bring
// the new answer to recompute().
void LiveScreenModel::retrySources() { container().invalidateState(activeSourceRecords); }
void LiveScreenModel::retryRuntime() { container().invalidateState(sourceFetchOptionsHolder); }
void LiveScreenModel::retryGroups() { container().invalidateState(liveGroupList); }

void LiveScreenModel::resolveEntry()
{
    // Calls after the first do nothing. A call before the model is attached returns without
    // setting the flag, so it can be made again.
    if (m_entryStarted || !isAttached())
        return;
    m_entryStarted = true;
    // Taken before the channel lookup starts, so the time the lookup needs counts towards the
    // minimum time on the page.
    m_entryStart = appClockNow(read(appClockOverride));
    runLiveDetached(QStringLiteral("live_entry_resume"), resumeOnEntry());
}

void LiveScreenModel::playerClosed()
{
    // The member is emptied before finish() runs, so a second close finds nothing to answer, and
    // code resumed by the first can register a new player.
    if (std::shared_ptr<PendingAnswer<bool>> player = std::exchange(m_playerOpen, nullptr))
        player->finish(true, nullptr);
}

// Static, with a weak pointer, because the model may be destroyed while the player is open; no
// member is touched after the wait. The local `player` keeps the answer alive once playerClosed()
// has let go of the model's copy.
QCoro::Task<void> LiveScreenModel::openPlayerFrom(QPointer<LiveScreenModel> self)
{
    if (!self)
        co_return;
    auto player = std::make_shared<PendingAnswer<bool>>();
    // Must be set before playerWanted() is emitted: a directly connected handler could call
    // playerClosed() during the signal, and without the stored answer this coroutine would never
    // resume.
    self->m_playerOpen = player;
    self->m_starting = false;
    emit self->changed();
    emit self->playerWanted();
    QCoro::Task<bool> waiting = player->wait();
    co_await std::move(waiting);
}

// The hooks capture a weak pointer, so playLiveChannel() can hold and call them after the page has
// gone. showError is left unset; playOnTv() adds its own.
LiveChannelScreen LiveScreenModel::screenHooks()
{
    QPointer<LiveScreenModel> self(this);
    LiveChannelScreen screen;
    screen.surface = enumFromName<AppSurface>(QStringView(m_surface));
    screen.mounted = [self] { return !self.isNull(); };
    // The player plays the open session.
    screen.openPlayer = [self](PlaybackRequest) { return openPlayerFrom(self); };
    return screen;
}

void LiveScreenModel::markEntryHandled()
{
    if (m_entryResolved)
        return;
    m_entryResolved = true;
    emit changed();
}

QCoro::Task<void> LiveScreenModel::resumeOnEntry()
{
    // Both are taken before the first suspension. Later `self` tells whether the model still
    // exists, and `where` reaches the container without going through the model.
    QPointer<LiveScreenModel> self(this);
    StateContainer* where = &container();
    try {
        if (m_surface != QStringLiteral("tv") || where->read(currentPlaybackState)) {
            markEntryHandled();
            co_return;
        }
        auto reading = where->future(initialLiveChannel);
        const std::optional<LiveChannelEntry> channel = co_await std::move(reading);
        if (!self)
            co_return;
        // Playback is checked a second time because another one may have begun during the lookup;
        // starting here would then replace it.
        if (!channel || where->read(currentPlaybackState)) {
            markEntryHandled();
            co_return;
        }
        PlayLiveChannelOptions options;
        // The player does not cover the page before it has shown for a moment.
        options.beforeNavigate =
            entryMinimumWait(&where->scheduler(), where->read(appClockOverride), self->m_entryStart);
        // The player is told when it resumes the channel that failed last time.
        options.markResume = where->read(lastFailedLiveChannelId) == channel->id;
        QCoro::Task<PlayLiveChannelResult> starting =
            playLiveChannel(where, screenHooks(), *channel, std::move(options));
        // When a player opens, this wait lasts until it closes, since openPlayer completes only
        // then.
        const PlayLiveChannelResult outcome = co_await std::move(starting);
        if (!self)
            co_return;
        // Rethrown so that a failure reported in the result takes the same way as a thrown one: it
        // is logged and the launcher shows, without a dialog.
        if (outcome.failure)
            std::rethrow_exception(outcome.failure);
        // The resumed player closed: the page leaves Live, and no launcher is wanted meanwhile.
        if (!outcome.playerClosed)
            markEntryHandled();
    } catch (const std::exception& error) {
        logWarning(lcLive(), QStringLiteral("live-entry: auto-resume failed: ") + QString::fromUtf8(error.what()));
        if (self)
            markEntryHandled();
    } catch (...) {
        logWarning(lcLive(), QStringLiteral("live-entry: auto-resume failed: unknown error"));
        if (self)
            markEntryHandled();
    }
}

// m_starting ignores a second press. QCoro tasks run at once up to their first suspension, so
// playOnTv() has set the flag by the time this returns.
void LiveScreenModel::resumeOnTv()
{
    const auto initial = read(initialLiveChannel).dataValue();
    if (!initial || !*initial || m_starting)
        return;
    runLiveDetached(QStringLiteral("live_tv_resume"), playOnTv(**initial));
}

// The channel is taken by value because the caller's copy is a local that goes away while the
// start is still running.
QCoro::Task<void> LiveScreenModel::playOnTv(LiveChannelEntry channel)
{
    QPointer<LiveScreenModel> self(this);
    StateContainer* where = &container();
    m_starting = true;
    emit changed();
    LiveChannelScreen screen = screenHooks();
    screen.showError = [self, where](std::exception_ptr failure) {
        if (!self)
            return;
        const OstrelL10n& l10n = l10nOf(self);
        // No signal here: the dialog appears with the changed() sent after the wait, together with
        // the end of `starting`.
        self->m_startError = livePlaybackErrorDialog(l10n, failure, liveErrorText(l10n, failure).text);
    };
    QCoro::Task<PlayLiveChannelResult> starting = playLiveChannel(where, std::move(screen), channel);
    co_await std::move(starting);
    if (!self)
        co_return;
    // openPlayerFrom() clears this already when a player opens; a start that fails before that
    // point is cleared only here.
    m_starting = false;
    emit changed();
}

void LiveScreenModel::closeStartError()
{
    m_startError = {};
    emit changed();
}

} // namespace ostrel
