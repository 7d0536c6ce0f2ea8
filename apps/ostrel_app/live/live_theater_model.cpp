// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "live/live_theater_model.h"

#include "core/app_language.h"
#include "live/channel_picker_model.h"
#include "live/live_channel_start.h"
#include "live/live_detached.h"
#include "live/live_error_text.h"
#include "live/live_search_model.h"
#include "live/live_user_state.h"
#include "live/mobile_live_browser_model.h"
#include "model/live_text_rules.h"
#include "playback/current_playback.h"
#include "storage/catalog_state.h"
#include "storage/live_catalog_store.h"

#include <QPointer>
#include <QQmlEngine>
#include <QTimer>

namespace ostrel {

namespace {

// Turns page entry, retries and picker choices into live playback starts, and turns the shared
// playback state into what the Live page shows. Starts pass through startInTheater, which lets one
// runStart work at a time and parks a later request in m_pending. bind must run first: it
// subscribes to the playback and channel states, from which m_embeddedLive is kept for the
// destructor. The coroutines run detached, so they copy the container pointer before suspending
// and check a QPointer before touching members again.
inline const QString kMyChannelsKey = QStringLiteral("__live_picker_my_channels__");

} // namespace

LiveTheaterModel::LiveTheaterModel(QObject* parent)
    : ViewModel(parent)
{
}

LiveTheaterModel::~LiveTheaterModel()
{
    // container() is only used while attached, and m_embeddedLive stays false until bind has run.
    if (!isAttached())
        return;
    // The teardown task gets the container pointer and not this, because it can go on after the
    // model is destroyed.
    StateContainer* where = &container();
    // Leaving the page ends the live playback it embedded, lease included.
    if (m_embeddedLive)
        runLiveDetached(QStringLiteral("live_theater_teardown"), endLiveChannel(where));
}

void LiveTheaterModel::bind()
{
    // The outer optional is empty when there is no earlier value, the inner one when nothing was
    // playing; both count as "had no request".
    listen(currentPlaybackState, [this](const std::optional<std::optional<PlaybackRequest>>& previous,
                                        const std::optional<PlaybackRequest>& next) {
        onRequestChanged(previous && previous->has_value(), next.has_value());
    });
    listen(currentLiveChannelState, [this](const std::optional<CurrentLiveChannel>&) { emit changed(); });
    // The idle texts are read in the current language.
    if (AppLanguage* language = AppLanguage::existingOf(qmlEngine(this)))
        connect(language, &AppLanguage::languageChanged, this, &LiveTheaterModel::changed);
    // Counts a live playback that was already on air when the page attached, so leaving without
    // any further change still ends it.
    m_embeddedLive = hasLiveRequest();
}

void LiveTheaterModel::onRequestChanged(bool hadRequest, bool hasRequest)
{
    // Only going from a request to none counts as a stop; replacing one request with another
    // leaves the idle state alone.
    if (hadRequest && !hasRequest) {
        m_openPickerOnStart = false;
        // An explicit firstRun state survives the stop. An empty m_idle, as a successful start
        // leaves it, becomes stopped, and so does an earlier error or conflict.
        if (!m_idle || m_idle->kind != priv::LiveTheaterIdleKind::firstRun)
            m_idle = LiveTheaterState::stopped();
    }
    m_embeddedLive = hasLiveRequest();
    emit changed();
}

void LiveTheaterModel::setSurface(const QString& surface)
{
    if (surface == m_surface)
        return;
    // The raw value is kept; the getter maps everything except "mobile" to "desktop". Setting
    // "tablet" therefore still emits changed but reads back as "desktop".
    m_surface = surface;
    emit changed();
}

bool LiveTheaterModel::hasLiveRequest() const
{
    if (!isAttached())
        return false;
    const auto request = read(currentPlaybackState);
    return request && request->isLive;
}

QString LiveTheaterModel::playerKey() const
{
    const auto request = isAttached() ? read(currentPlaybackState) : std::nullopt;
    return request && request->isLive ? QStringLiteral("live-theater-host:") + request->url : QString();
}

QString LiveTheaterModel::playingTitle() const
{
    const auto request = isAttached() ? read(currentPlaybackState) : std::nullopt;
    if (!request || !request->isLive)
        return QString();
    // A zap inside the player moves the live channel on; the open playback stays the first.
    const auto channel = read(currentLiveChannelState);
    // As the player's channel card names it.
    return normalizeLiveChannelName(channel ? channel->channel.name : request->title);
}

QVariant LiveTheaterModel::playerRequest() const
{
    const auto request = isAttached() ? read(currentPlaybackState) : std::nullopt;
    return request && request->isLive ? QVariant::fromValue(*request) : QVariant();
}

bool LiveTheaterModel::takeOpenPickerOnStart()
{
    // Reading clears the flag, so a second call returns false until another start sets it.
    const bool open = m_openPickerOnStart;
    m_openPickerOnStart = false;
    return open;
}

QString LiveTheaterModel::idleKind() const
{
    // An empty m_idle reads as firstRun, both before entry has finished and after a successful
    // start. The title and message below use the same fallback.
    switch (m_idle ? m_idle->kind : priv::LiveTheaterIdleKind::firstRun) {
    case priv::LiveTheaterIdleKind::conflict:
        return QStringLiteral("conflict");
    case priv::LiveTheaterIdleKind::stopped:
        return QStringLiteral("stopped");
    case priv::LiveTheaterIdleKind::error:
        return QStringLiteral("error");
    case priv::LiveTheaterIdleKind::firstRun:
        break;
    }
    return QStringLiteral("firstRun");
}

QString LiveTheaterModel::idleTitle() const
{
    const OstrelL10n& l10n = l10nOf(this);
    const bool mobile = surface() == QStringLiteral("mobile");
    switch (m_idle ? m_idle->kind : priv::LiveTheaterIdleKind::firstRun) {
    case priv::LiveTheaterIdleKind::conflict:
        // m_idle is set here, since an empty one falls to firstRun, and runStart fills the
        // conflict pointer together with this kind.
        return playbackConflictTitle(l10n, m_idle->conflict.get());
    case priv::LiveTheaterIdleKind::stopped:
        // On mobile, stopped and firstRun share the generic title after the switch.
        if (mobile)
            break;
        return l10n.text(QStringLiteral("Playback stopped"), QStringLiteral("Lecture arrêtée"));
    case priv::LiveTheaterIdleKind::error:
        return l10n.text(QStringLiteral("Playback unavailable"), QStringLiteral("Lecture indisponible"));
    case priv::LiveTheaterIdleKind::firstRun:
        if (mobile)
            break;
        return l10n.text(QStringLiteral("Pick your first channel"), QStringLiteral("Choisis ta première chaîne"));
    }
    return l10n.text(QStringLiteral("Pick a channel"), QStringLiteral("Choisis une chaîne"));
}

QString LiveTheaterModel::idleMessage() const
{
    const OstrelL10n& l10n = l10nOf(this);
    const bool mobile = surface() == QStringLiteral("mobile");
    switch (m_idle ? m_idle->kind : priv::LiveTheaterIdleKind::firstRun) {
    case priv::LiveTheaterIdleKind::conflict:
        return playbackConflictText(l10n, m_idle->conflict.get());
    case priv::LiveTheaterIdleKind::error:
        return liveErrorText(l10n, m_idle->error).text;
    case priv::LiveTheaterIdleKind::stopped:
        // The desktop shows the stopped title alone, with no message under it.
        if (!mobile)
            return {};
        break;
    case priv::LiveTheaterIdleKind::firstRun:
        if (!mobile)
            return l10n.text(
                QStringLiteral("Nothing plays on its own the first time. Browse the catalogue and choose. Ostrel "
                               "resumes that channel next time."),
                QStringLiteral("Rien ne se lance tout seul la première fois. Parcours le catalogue et choisis. "
                               "Ostrel reprendra cette chaîne la prochaine fois."));
        break;
    }
    return l10n.text(QStringLiteral("Tap a channel to start watching."),
                     QStringLiteral("Touche une chaîne pour lancer le direct."));
}

QString LiveTheaterModel::idleDetails() const
{
    if (!m_idle || m_idle->kind != priv::LiveTheaterIdleKind::error || surface() == QStringLiteral("mobile"))
        return {};
    return liveErrorText(l10nOf(this), m_idle->error).detail;
}

void LiveTheaterModel::loadEntry() { runLiveDetached(QStringLiteral("live_theater_entry"), loadTheaterEntry()); }

QCoro::Task<void> LiveTheaterModel::loadTheaterEntry()
{
    QPointer<LiveTheaterModel> self(this);
    StateContainer* where = &container();
    // Whatever is already playing, live or not, is left running; entry only drops the starting
    // state.
    if (where->read(currentPlaybackState)) {
        m_starting = false;
        emit changed();
        co_return;
    }
    std::optional<LiveChannelEntry> channel;
    try {
        const LiveUserStateStore store = where->read(lastLiveChannelReader);
        QCoro::Task<std::optional<LastLiveChannel>> reading = lastLiveChannelOfScope(store);
        const std::optional<LastLiveChannel> last = co_await std::move(reading);
        if (last) {
            const std::shared_ptr<LiveCatalogStore> catalog = where->read(liveCatalogStoreSource);
            QCoro::Task<QList<LiveChannelEntry>> lookup = catalog->liveChannelsByIds({last->channelId});
            const QList<LiveChannelEntry> rows = co_await std::move(lookup);
            // A remembered channel the catalogue no longer returns leaves channel empty, which
            // leads to the first-run view.
            if (!rows.isEmpty())
                channel = rows.first();
        }
    } catch (...) {
        // A failed read of the history or the catalogue is treated as having no last channel, not
        // shown as an error.
        channel.reset();
    }
    if (!self)
        co_return;
    // Checked again because playback may have begun elsewhere during the two awaits; resuming now
    // would replace it.
    if (where->read(currentPlaybackState)) {
        m_starting = false;
        emit changed();
        co_return;
    }
    if (!channel) {
        m_starting = false;
        m_idle = LiveTheaterState::firstRun();
        emit changed();
        if (!m_firstRunPickerScheduled && surface() != QStringLiteral("mobile")) {
            // Set once per model, so a later resume that finds no channel does not open the picker
            // again by itself. The timer is bound to this and is dropped if the model goes first.
            m_firstRunPickerScheduled = true;
            QTimer::singleShot(0, this, [this] { browse(); });
        }
        co_return;
    }
    // m_starting stays true here; runStart clears it when the start ends.
    startInTheater(*channel, std::nullopt, surface() == QStringLiteral("desktop"));
}

void LiveTheaterModel::startInTheater(LiveChannelEntry channel, std::optional<QStringList> zapContext, bool openPicker)
{
    m_starting = true;
    // Remembered before the outcome is known, so retry can repeat a start that failed.
    m_lastChannel = channel;
    m_lastZapContext = zapContext;
    // Only the newest waiting request is kept. If A is starting and B then C are asked, C
    // overwrites B, and C starts once A has finished.
    if (m_startInFlight) {
        m_pending = PendingStart{std::move(channel), openPicker, std::move(zapContext)};
        emit changed();
        return;
    }
    emit changed();
    runLiveDetached(QStringLiteral("live_theater_start"),
                    runStart(std::move(channel), std::move(zapContext), openPicker));
}

QCoro::Task<void> LiveTheaterModel::runStart(LiveChannelEntry channel, std::optional<QStringList> zapContext,
                                             bool openPicker)
{
    QPointer<LiveTheaterModel> self(this);
    StateContainer* where = &container();
    // QCoro tasks run eagerly up to their first suspension, so this is set before a second
    // startInTheater call can test it.
    m_startInFlight = true;
    m_openPickerOnStart = openPicker;
    PlayLiveChannelOptions options;
    options.zapContext = zapContext;
    QCoro::Task<PlayLiveChannelResult> starting = playLiveChannel(where, {}, channel, std::move(options));
    const std::exception_ptr failure = (co_await std::move(starting)).failure;
    if (!self)
        co_return;
    // Must be cleared before the pending start below, or startInTheater would park that request
    // again with nothing left to pick it up.
    m_startInFlight = false;
    // With a request waiting, the finished start's outcome is not shown, even a failure, and
    // m_starting stays true.
    if (m_pending) {
        // Moved out and reset first, so the slot is empty again for requests that arrive during
        // the next start.
        PendingStart next = std::move(*m_pending);
        m_pending.reset();
        startInTheater(std::move(next.channel), std::move(next.zapContext), next.openPicker);
        co_return;
    }
    m_starting = false;
    if (!failure) {
        m_idle.reset();
    } else {
        LiveTheaterState idle;
        idle.error = failure;
        // The general kind is the default; rethrowing is how the type held by the exception_ptr is
        // found, and only a PlaybackConflictError changes the kind. The error itself is kept in
        // both cases.
        idle.kind = priv::LiveTheaterIdleKind::error;
        try {
            std::rethrow_exception(failure);
        } catch (const PlaybackConflictError& conflict) {
            idle.kind = priv::LiveTheaterIdleKind::conflict;
            idle.conflict = std::make_shared<const PlaybackConflictError>(conflict);
        } catch (...) {
        }
        m_idle = idle;
    }
    m_embeddedLive = hasLiveRequest();
    emit changed();
}

void LiveTheaterModel::retry()
{
    if (m_lastChannel) {
        // openPicker takes its default of false, so a retry does not ask the player to open its
        // picker, even if the first try did.
        startInTheater(*m_lastChannel, m_lastZapContext);
        return;
    }
    resume();
}

void LiveTheaterModel::resume()
{
    // Shows the starting state at once; loadTheaterEntry, or the start it leads to, clears it.
    m_starting = true;
    emit changed();
    loadEntry();
}

void LiveTheaterModel::browse() { runLiveDetached(QStringLiteral("live_theater_picker"), openTheaterPicker()); }

QCoro::Task<void> LiveTheaterModel::openTheaterPicker()
{
    QPointer<LiveTheaterModel> self(this);
    StateContainer* where = &container();
    // The two reads fail separately: if the favourites cannot be loaded, the list stays empty and
    // the groups can still give a starting point.
    QList<LiveChannelEntry> mine;
    try {
        auto reading = where->future(myLiveChannels);
        mine = co_await std::move(reading);
    } catch (...) {
    }
    LiveGroupList groups;
    try {
        auto reading = where->future(liveGroupList);
        groups = co_await std::move(reading);
    } catch (...) {
    }
    if (!self)
        co_return;
    // Favourites win over the first group of the merged list. With neither, no signal is sent and
    // the picker stays closed.
    if (!mine.isEmpty())
        emit pickerWanted(kMyChannelsKey);
    else if (!groups.groups.isEmpty())
        emit pickerWanted(groups.groups.first().key);
}

void LiveTheaterModel::startPicked(QObject* picker)
{
    // Stays empty for a null or unknown object, or when the model holds no pick, and then nothing
    // starts.
    std::optional<PickedLiveChannel> pick;
    if (auto* model = qobject_cast<ChannelPickerModel*>(picker))
        pick = model->takePick();
    else if (auto* browser = qobject_cast<MobileLiveBrowserModel*>(picker))
        pick = browser->takePick();
    else if (auto* search = qobject_cast<LiveSearchModel*>(picker))
        pick = search->takePick();
    if (pick)
        startInTheater(pick->channel, pick->zapContext);
}

} // namespace ostrel
