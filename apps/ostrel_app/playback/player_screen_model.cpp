// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "playback/player_screen_model.h"

#include "core/app_error_reporter.h"
#include "core/app_process_values.h"
#include "core/app_services.h"
#include "core/run_detached.h"
#include "playback/engine/mpv_engine.h"
#include "playback/playback_log.h"
#include "playback/player_launch.h"
#include "playback/player_overlay_texts.h"
#include "playback/player_ports.h"
#include "playback/player_progress_reports.h"
#include "playback/player_track_menu.h"
#include "playback/player_up_next.h"
#include "settings/app_language_state.h"
#include "settings/settings_state.h"

#include <QKeyEvent>
#include <QPointer>
#include <QQuickWindow>

namespace ostrel {

namespace {

// The players' shared ports, made with the window of the first player that needs them.
struct PlayerPortsSlot {
    // Null until startWhenReady fills it. The slot is handed out as a shared pointer, so ports
    // stored through one copy are seen through the others.
    std::shared_ptr<PlayerPorts> ports;
};

// No window is at hand when this source is computed, so it yields an empty slot rather than the
// ports themselves.
const ComputedHolder<std::shared_ptr<PlayerPortsSlot>> playerPortsSource{
    "playerPorts", [](Ref&) { return std::make_shared<PlayerPortsSlot>(); }};

// Accepts a ready PlaybackRequest or a map with `url`, `title` and `live`. A value that is neither
// turns into an empty map, finds no url and gives none, which keeps the player from starting.
std::optional<PlaybackRequest> requestFrom(const QVariant& value)
{
    // canConvert is also true for a type that has a registered conversion, so the exact type is
    // compared too; anything else takes the map path below.
    if (value.canConvert<PlaybackRequest>() && value.metaType() == QMetaType::fromType<PlaybackRequest>())
        return value.value<PlaybackRequest>();
    const QVariantMap map = value.toMap();
    const QString url = map.value(QStringLiteral("url")).toString();
    if (url.isEmpty())
        return std::nullopt;
    PlaybackRequest request;
    request.url = url;
    request.title = map.value(QStringLiteral("title")).toString();
    // A map without `live` gives false: the media is then treated as on-demand.
    request.isLive = map.value(QStringLiteral("live")).toBool();
    return request;
}

// Flattens the tracks to maps for the view; an absent language or title becomes an empty string,
// so a row has all three keys.
QVariantList trackList(const QList<EngineTrack>& tracks)
{
    QVariantList list;
    for (const EngineTrack& track : tracks)
        list.append(QVariantMap{{QStringLiteral("id"), track.id},
                                {QStringLiteral("language"), track.language.value_or(QString())},
                                {QStringLiteral("title"), track.title.value_or(QString())}});
    return list;
}

QVariantList menuRows(const QList<PlayerTrackMenuEntry>& entries)
{
    QVariantList rows;
    for (const PlayerTrackMenuEntry& entry : entries) {
        // A divider row carries the `divider` key alone, and ordinary rows do not carry it: a
        // reader has to test it before it uses `id` or `label`.
        if (entry.divider) {
            rows.append(QVariantMap{{QStringLiteral("divider"), true}});
            continue;
        }
        rows.append(QVariantMap{{QStringLiteral("id"), entry.id},
                                {QStringLiteral("label"), entry.label},
                                {QStringLiteral("secondary"), entry.secondary.value_or(QString())},
                                {QStringLiteral("selected"), entry.selected}});
    }
    return rows;
}

} // namespace

// Reading this source builds no engine. It yields a factory, and a new MpvEngine is made at each
// call of that factory, so players do not share one.
const ComputedHolder<PlayerEngineFactory> playerEngineFactorySource{
    "playerEngineFactory", [](Ref&) {
        return PlayerEngineFactory([]() -> std::unique_ptr<PlaybackEngine> { return std::make_unique<MpvEngine>(); });
    }};

// Reading the source prepares nothing either; MpvEngine::prepare() runs when the returned function
// is called.
const ComputedHolder<PlayerEnginePreparer> playerEnginePreparerSource{
    "playerEnginePreparer", [](Ref&) { return PlayerEnginePreparer([] { MpvEngine::prepare(); }); }};

PlayerScreenModel::PlayerScreenModel(QObject* parent)
    : ViewModel(parent)
{
    // Connected first, so that every reader of the track lists sees the new count.
    connect(this, &PlayerScreenModel::tracksChanged, this, [this] { ++m_tracksRevision; });
}

// Takes the parts down in the reverse sense of their dependence: input, tracks and up-next were
// built on a reference to the player, so they go first, then the player is disposed, and progress
// and player go last.
PlayerScreenModel::~PlayerScreenModel()
{
    // The timer's callback holds a plain `this`, so it must not fire once the model is going.
    m_osdFlashTimer.cancel();
    m_input.reset();
    m_tracks.reset();
    m_upNext.reset();
    // Null when the model went before startWhenReady could make a player, for instance because no
    // valid request came.
    if (m_player) {
        m_player->deactivate();
        // The last position is reported while the player goes.
        m_player->disposePlayerScaffold();
        // Released after the disposal, because the save that the player asks for on its way out
        // goes through this object, and before the player, to which it holds a reference.
        m_progress.reset();
        m_player.reset();
    }
}

// Nothing to do here: the sources are read at the start, in startWhenReady and
// startEpisodesAndFit.
void PlayerScreenModel::bind() { }

// Opens the gate that startWhenReady checks. Until m_complete is set, the setters may run in
// whatever order the creation uses without starting a half-configured player.
void PlayerScreenModel::componentComplete()
{
    // Made with its request (the player's page and the theatre give it at creation): the
    // player starts at once, with no turn of the event loop before its engine loads.
    if (m_request) {
        m_complete = true;
        startWhenReady();
        return;
    }
    // Handed its request after it is made: the request is settled once that has run.
    QMetaObject::invokeMethod(
        this,
        [this] {
            // The queued call has the model as its context, so Qt drops it if the model is
            // destroyed first. If there is still no request by now, the start waits for
            // setRequestValue.
            m_complete = true;
            startWhenReady();
        },
        Qt::QueuedConnection);
}

void PlayerScreenModel::setRequestValue(const QVariant& value)
{
    if (m_player)
        return; // the request is read once per screen
    m_requestValue = value;
    // An unusable value clears a request given earlier, and startWhenReady then returns without a
    // player.
    m_request = requestFrom(value);
    emit requestChanged();
    startWhenReady();
}

// Ignored once a player exists, since the flag was already handed to the launch page and the input
// at the start. The change is announced through requestChanged, the notice it shares with the
// request.
void PlayerScreenModel::setEmbedded(bool embedded)
{
    if (m_player || m_embedded == embedded)
        return;
    m_embedded = embedded;
    emit requestChanged();
}

void PlayerScreenModel::setHost(QQuickItem* host)
{
    if (m_host == host)
        return;
    // Without this, a window change of the former host would still try to start the player.
    if (m_host)
        disconnect(m_host, nullptr, this, nullptr);
    m_host = host;
    // An item can be set as host before it is in a window. The start is tried again at each window
    // change, and returns at once when a player already exists.
    if (m_host)
        connect(m_host, &QQuickItem::windowChanged, this, [this] { startWhenReady(); });
    emit hostChanged();
    startWhenReady();
}

bool PlayerScreenModel::isTv() const { return m_surface == AppSurface::tv; }

QString PlayerScreenModel::surface() const { return enumName(m_surface); }

// Stores the choice for the start. surface() and isTv() read m_surface, so they keep their former
// answer until startWhenReady settles it.
void PlayerScreenModel::setSurface(const QString& surface)
{
    if (m_player)
        return;
    m_givenSurface = enumFromName<AppSurface>(std::optional<QString>(surface));
    emit playerChanged();
}

// The one place where a player is made. It is called from completion, request and host changes,
// and does nothing until all conditions hold or once a player exists. The order matters: the
// player is built, then input and tracks on it, the listeners are connected, episodes and progress
// follow, and the engine starts after that, so signals of the first open find their receivers.
void PlayerScreenModel::startWhenReady()
{
    if (m_player || !m_complete || !m_request || !isAttached())
        return;
    // A host without a window means wait. No host at all does not: the ports are then made with a
    // null window.
    if (m_host && !m_host->window())
        return;
    AppServices& services = container().services<AppServices>();
    const auto slot = read(playerPortsSource);
    if (!slot->ports)
        slot->ports = std::make_shared<PlayerPorts>(m_host ? m_host->window() : nullptr);
    m_ports = slot->ports;
    PlayerScaffoldServices playerServices =
        m_ports->servicesFor(services.clock, services.scheduler, services.reporter, services.http);
    // Hands over the factory without calling it; the engine is created inside initPlayerScaffold.
    playerServices.createEngine = read(playerEngineFactorySource);

    // The surface is fixed for the life of the player.
    m_surface = m_givenSurface ? *m_givenSurface : currentSurface().value_or(AppSurface::desktop);
    // The callbacks below are kept by the launcher's configuration and the input. They hold this
    // guarded pointer, which turns null when the model is destroyed, instead of a plain `this`.
    QPointer<PlayerScreenModel> self(this);
    PlayerLaunchPage page;
    page.request = *m_request;
    page.embedded = m_embedded;
    page.surface = m_surface;
    PlayerLaunchHooks hooks;
    hooks.leaveRoute = [self] {
        if (self)
            emit self->closeRequested();
    };
    hooks.mounted = [self] { return !self.isNull(); };
    PlayerScaffoldConfig config = read(playerLauncherSource)(container(), page, std::move(hooks));
    // This and the next line must read the configuration before it is moved into the player
    // further down.
    m_onClose = config.onClose;
    m_canChangeSource = bool(config.switchSourceResolver);
    // Wraps the launcher's callback instead of replacing it: the former function is moved into the
    // lambda and runs first, then playbackPlaying is emitted, for a start of playing but not for a
    // stop.
    config.onPlayingChanged = [self, playingChanged = std::move(config.onPlayingChanged)](bool playing) {
        if (playingChanged)
            playingChanged(playing);
        if (self && playing)
            emit self->playbackPlaying();
    };

    m_player = std::make_unique<PlayerScaffoldState>(std::move(config), std::move(playerServices));
    m_input = std::make_unique<PlayerInput>(
        *m_player, services.scheduler, services.reporter,
        [self] {
            if (self)
                self->close();
        },
        m_embedded);
    // Begins with the defaults of TrackChoiceSettings plus the app's language; the viewer's audio
    // and subtitle preferences are added when the settings can be read.
    TrackChoiceSettings trackSettings;
    trackSettings.uiLanguage = languageCode(read(appLanguageState));
    try {
        if (const auto settings = read(settingsState).dataValue()) {
            trackSettings.preferredAudioLanguage = settings->preferredAudioLanguageCode;
            trackSettings.subtitleMode = settings->subtitleMode;
        }
    } catch (const std::exception&) {
        // Settings not loaded: the defaults choose the tracks.
    }
    m_tracks = std::make_unique<PlayerTrackChoice>(*m_player, trackSettings, services.reporter);
    // Passes through the model's own signal, whose first slot raises m_tracksRevision, so a change
    // from the choice or from the engine counts alike.
    connect(m_tracks.get(), &PlayerTrackChoice::changed, this, &PlayerScreenModel::tracksChanged);
    // The headline, the live display and the full-screen permission follow the player's request,
    // its live information and the window.
    for (auto notice : {&PlayerScaffoldState::currentRequestChanged, &PlayerScaffoldState::liveOsdInfoChanged,
                        &PlayerScaffoldState::windowFullScreenChanged})
        connect(m_player.get(), notice, this, &PlayerScreenModel::stateChanged);
    connect(m_input.get(), &PlayerInput::changed, this, &PlayerScreenModel::inputChanged);
    connect(m_input.get(), &PlayerInput::flashRequested, this, &PlayerScreenModel::flashLiveOsd);
    connect(m_player.get(), &PlayerScaffoldState::requestSwitched, this, &PlayerScreenModel::flashLiveOsd);
    connect(m_player.get(), &PlayerScaffoldState::tracksReported, this, &PlayerScreenModel::tracksChanged);
    // Needs m_input, whose episode keys it connects, and has to come before initPlayerScaffold so
    // that progress and up-next exist when the first open begins.
    startEpisodesAndFit();
    try {
        // Throws when the engine cannot start. The failure is logged and m_player is kept, so
        // startWhenReady will not try again, and the code after this has to allow for a null
        // engine.
        m_player->initPlayerScaffold();
    } catch (const std::exception& error) {
        logWarning(lcPlayback(),
                   QStringLiteral("playerScaffold: the player did not start: ") + QString::fromUtf8(error.what()));
    }
    // Waits until after the initialisation because applyFitToEngine returns without an engine.
    // Mode 0 needs no properties set at the start.
    if (m_fitMode != 0)
        applyFitToEngine();
    // The engine exists from initPlayerScaffold on, so its signals can be connected no earlier.
    // The two notices at the end make readers fetch what changed before that.
    if (PlaybackEngine* engine = m_player->engine()) {
        connect(engine, &PlaybackEngine::positionChanged, this, &PlayerScreenModel::timeChanged);
        connect(engine, &PlaybackEngine::durationChanged, this, &PlayerScreenModel::timeChanged);
        connect(engine, &PlaybackEngine::bufferEndChanged, this, &PlayerScreenModel::timeChanged);
        connect(engine, &PlaybackEngine::playingChanged, this, &PlayerScreenModel::stateChanged);
    }
    emit playerChanged();
    emit stateChanged();
}

// Merges the launcher's episode configuration with the viewer's settings and builds progress and
// up-next from the result. Settings that cannot be read leave the launcher's values in place.
void PlayerScreenModel::startEpisodesAndFit()
{
    AppServices& services = container().services<AppServices>();
    std::optional<LocalSettings> settings;
    try {
        settings = read(settingsState).dataValue();
    } catch (const std::exception&) {
        // Settings not loaded: the defaults hold.
    }
    const PlayerScaffoldConfig& config = m_player->configuration();
    // A copy, because the player's configuration is const and the changes below are meant for
    // up-next.
    PlayerEpisodeConfig episodes = config.episodes;
    episodes.uiLanguage = config.uiLanguage;
    episodes.autoplay = config.autoplayNext;
    if (settings) {
        // Both sides must agree: a launcher value of true with a setting of false gives false, and
        // the setting cannot turn on what the launcher turned off.
        episodes.autoplay = episodes.autoplay && settings->autoplayNextEpisode;
        episodes.timing = settings->nextEpisodeTiming;
        episodes.offset = settings->nextEpisodeOffset;
    }
    m_fitMode = int(config.defaultVideoFit);
    // Made before m_upNext, which takes a reference to it.
    m_progress = std::make_unique<PlayerProgressReports>(*m_player, services.clock, config.onProgress);
    m_upNext = std::make_unique<PlayerUpNext>(*m_player, *m_progress, services.scheduler, services.reporter,
                                              std::move(episodes));
    connect(m_input.get(), &PlayerInput::nextEpisodeRequested, this, &PlayerScreenModel::nextEpisode);
    connect(m_input.get(), &PlayerInput::previousEpisodeRequested, this, &PlayerScreenModel::previousEpisode);
    emit fitChanged();
}

void PlayerScreenModel::setControlsBarHeight(double height)
{
    // qFuzzyCompare is relative and fails when one side is 0, hence the + 1 on both: 0 against
    // 1e-14 is compared as 1 against 1.00000000000001 and counts as equal, so no notice is sent.
    if (qFuzzyCompare(height + 1, m_controlsBarHeight + 1))
        return;
    m_controlsBarHeight = height;
    emit barHeightChanged();
}

// Does nothing for live media or before the start. The move is a coroutine that nobody here
// awaits; runDetached gets the reporter and a label for its failures.
void PlayerScreenModel::nextEpisode()
{
    if (m_upNext && m_player && !m_player->isLive())
        runDetached(container().services<AppServices>().reporter, QStringLiteral("player_key_next_episode"),
                    m_upNext->nextEpisode());
}

void PlayerScreenModel::previousEpisode()
{
    if (m_upNext && m_player && !m_player->isLive())
        runDetached(container().services<AppServices>().reporter, QStringLiteral("player_key_prev_episode"),
                    m_upNext->previousEpisode());
}

void PlayerScreenModel::pickEpisode()
{
    if (m_upNext && m_player && !m_player->isLive())
        runDetached(container().services<AppServices>().reporter, QStringLiteral("player_episode_picker"),
                    m_upNext->pickEpisode());
}

void PlayerScreenModel::upNextPrimary()
{
    if (m_upNext)
        m_upNext->playNow();
}

void PlayerScreenModel::upNextSecondary()
{
    if (!m_upNext || !m_player)
        return;
    // Read before the dismissal, so that the decision below rests on the card the viewer answered.
    const bool stop = m_upNext->mode() == UpNextMode::stillWatching;
    m_upNext->dismissUpNext();
    if (!stop)
        return;
    // Answering the still-watching card this way pauses the playback. An embedded player then
    // stays where it is, paused, while a player with its own page also closes.
    if (PlaybackEngine* engine = m_player->engine())
        runDetached(container().services<AppServices>().reporter, QStringLiteral("player_still_watching_stop"),
                    engine->setPaused(true));
    if (!m_embedded)
        close();
}

bool PlayerScreenModel::canChangeSource() const
{
    // A queued episode keeps the source it was chosen with.
    return m_canChangeSource && m_player && m_player->alternativesAllowed();
}

// The engine counts in microseconds: 90,500,000 becomes 90.5. Without a player or an engine the
// answer is 0, as for the duration and the buffer end below.
double PlayerScreenModel::positionSeconds() const
{
    const PlaybackEngine* engine = m_player ? m_player->engine() : nullptr;
    return engine ? engine->position().count() / 1e6 : 0;
}

double PlayerScreenModel::durationSeconds() const
{
    const PlaybackEngine* engine = m_player ? m_player->engine() : nullptr;
    return engine ? engine->duration().count() / 1e6 : 0;
}

double PlayerScreenModel::bufferEndSeconds() const
{
    const PlaybackEngine* engine = m_player ? m_player->engine() : nullptr;
    return engine ? engine->bufferEnd().count() / 1e6 : 0;
}

QVariantList PlayerScreenModel::audioTracks() const
{
    return m_tracks ? trackList(m_tracks->audioTracks()) : QVariantList();
}

QVariantList PlayerScreenModel::subtitleTracks() const
{
    return m_tracks ? trackList(m_tracks->subtitleTracks()) : QVariantList();
}

// Before the track choice exists the answer is `auto`; the subtitle counterpart answers `no`.
QString PlayerScreenModel::selectedAudio() const
{
    return m_tracks ? m_tracks->currentAudioTrackId() : QStringLiteral("auto");
}

QString PlayerScreenModel::selectedSubtitle() const
{
    return m_tracks ? m_tracks->currentSubtitleTrackId() : QStringLiteral("no");
}

// Rebuilds a QKeyEvent from the properties of the QML event. The type is fixed to KeyPress and the
// text is empty, so this is for presses alone and shortcuts must go by key and modifiers. Returns
// whether the input took the key.
bool PlayerScreenModel::handleKey(QObject* keyEvent)
{
    // A QML key event carries the fields of the native one.
    if (!keyEvent)
        return false;
    const int key = keyEvent->property("key").toInt();
    const auto modifiers = Qt::KeyboardModifiers(keyEvent->property("modifiers").toInt());
    const bool repeat = keyEvent->property("isAutoRepeat").toBool();
    const QKeyEvent event(QEvent::KeyPress, key, modifiers, QString(), repeat);
    return handleKeyEvent(event);
}

// Same rebuilding as handleKey, but the event goes to the handling of the TV remote rather than to
// the shortcuts.
bool PlayerScreenModel::observeTvKey(QObject* keyEvent)
{
    if (!keyEvent)
        return false;
    const QKeyEvent event(QEvent::KeyPress, keyEvent->property("key").toInt(),
                          Qt::KeyboardModifiers(keyEvent->property("modifiers").toInt()), QString(),
                          keyEvent->property("isAutoRepeat").toBool());
    return observeTvKeyEvent(event);
}

bool PlayerScreenModel::handleKeyEvent(const QKeyEvent& event)
{
    return m_input && m_input->handlePlayerShortcut(event);
}

bool PlayerScreenModel::observeTvKeyEvent(const QKeyEvent& event)
{
    return m_input && m_input->handleTvRemoteKey(event);
}

// m_onClose is copied from the configuration at the start, so a close before that falls back to
// the plain signal.
void PlayerScreenModel::close()
{
    // The launcher's close ends the playback and leaves the route.
    if (m_onClose)
        m_onClose();
    else
        emit closeRequested();
}

void PlayerScreenModel::retry()
{
    if (m_player)
        m_player->retry();
}

void PlayerScreenModel::changeSource()
{
    if (m_player)
        runDetached(container().services<AppServices>().reporter, QStringLiteral("player_switch_source"),
                    m_player->switchSource());
}

void PlayerScreenModel::togglePlay()
{
    if (m_input)
        m_input->togglePlayPause();
}

void PlayerScreenModel::seekBy(int seconds)
{
    if (m_input)
        m_input->seekPlayerBySeconds(seconds);
}

void PlayerScreenModel::seekToSeconds(double seconds)
{
    if (!m_input || !m_player || !m_player->engine())
        return;
    // 12.5 s becomes 12,500,000 µs; the cast drops any fraction of a microsecond. The duration is
    // handed along so that the target can be clamped, which is why the engine is required above.
    m_input->seekPlayerTo(clampSeekTarget(Micros(qint64(seconds * 1e6)), m_player->engine()->duration()));
    // Reveals the controls again, so that they do not fade while the viewer is seeking.
    pointerActivity();
}

void PlayerScreenModel::toggleFullScreen()
{
    if (m_input)
        m_input->toggleFullScreen(QStringLiteral("player_button_fullscreen"));
}

void PlayerScreenModel::leaveFullScreen()
{
    if (m_input)
        m_input->exitFullScreen(QStringLiteral("player_live_exit_fullscreen"));
}

void PlayerScreenModel::toggleMute()
{
    if (m_input)
        m_input->togglePlayerMute();
}

void PlayerScreenModel::setVolume(int volume)
{
    if (m_input)
        m_input->setPlayerVolume(volume);
}

void PlayerScreenModel::tap()
{
    if (m_input)
        m_input->tap();
}

void PlayerScreenModel::doubleTap()
{
    if (m_input)
        m_input->doubleTap();
}

void PlayerScreenModel::pointerActivity()
{
    if (m_player)
        m_player->showPlayerControls(PlayerControlsRevealReason::pointerActivity);
}

// Does not hide the controls at once but starts their hide delay again.
void PlayerScreenModel::pointerLeft()
{
    if (m_player)
        m_player->restartControlsAutoHide();
}

void PlayerScreenModel::setPointerOnControls(bool on)
{
    if (m_player)
        m_player->setPointerOnControls(on);
}

void PlayerScreenModel::openChannelPicker()
{
    if (m_player && m_player->isLive())
        runDetached(container().services<AppServices>().reporter, QStringLiteral("player_channel_picker"),
                    m_player->openLiveChannelPicker());
}

void PlayerScreenModel::backToLive()
{
    if (m_player)
        runDetached(container().services<AppServices>().reporter, QStringLiteral("live_catch_up"),
                    m_player->jumpToLiveEdge());
}

// An id that matches no current track, say from a menu that is out of date, selects nothing.
void PlayerScreenModel::chooseAudioTrack(const QString& id)
{
    if (!m_tracks)
        return;
    for (const EngineTrack& track : m_tracks->audioTracks())
        if (track.id == id)
            runDetached(container().services<AppServices>().reporter, QStringLiteral("player_audio_track"),
                        m_tracks->selectAudioTrack(track));
}

void PlayerScreenModel::chooseSubtitleTrack(const QString& id)
{
    if (!m_tracks)
        return;
    // mpv's value for no subtitles. The track list holds real tracks, so switching off needs this
    // made-up entry.
    EngineTrack off;
    off.id = QStringLiteral("no");
    // Asking for `no` starts with the off entry, another id starts with none; a listed track with
    // the same id then replaces it. If nothing matched, the selection stays as it is.
    std::optional<EngineTrack> chosen = id == off.id ? std::optional<EngineTrack>(off) : std::nullopt;
    for (const EngineTrack& track : m_tracks->subtitleTracks())
        if (track.id == id)
            chosen = track;
    if (chosen)
        runDetached(container().services<AppServices>().reporter, QStringLiteral("player_subtitle_track"),
                    m_tracks->selectSubtitleTrack(*chosen));
}

QVariantList PlayerScreenModel::audioMenuEntries() const
{
    return m_tracks ? menuRows(trackMenuEntries(m_tracks->audioTracks(), m_tracks->currentAudioTrackId()))
                    : QVariantList();
}

// Unlike the audio menu, this one is built even without a track choice, from an empty list with
// `no` selected, so offLabel still reaches the builder.
QVariantList PlayerScreenModel::subtitleMenuEntries(const QString& offLabel) const
{
    return menuRows(
        trackMenuEntries(m_tracks ? m_tracks->subtitleTracks() : QList<EngineTrack>(), selectedSubtitle(), offLabel));
}

QString PlayerScreenModel::formatTime(double seconds) const
{
    return formatPlaybackTime(Micros(qint64(seconds * 1e6)));
}

void PlayerScreenModel::applyFitToEngine()
{
    PlaybackEngine* engine = m_player ? m_player->engine() : nullptr;
    if (!engine)
        return;
    // Contain, cover and fill, as the engine scales the picture.
    AppErrorReporter& reporter = container().services<AppServices>().reporter;
    // Both properties are written for each mode, so that nothing of the former mode remains: mode
    // 0 sets keepaspect yes and panscan 0.0, mode 1 yes and 1.0, mode 2 no and 0.0. With panscan
    // 1.0 mpv crops the picture to fill the view; without keepaspect it stretches it.
    runDetached(reporter, QStringLiteral("player_video_fit"),
                engine->setEngineProperty(QStringLiteral("keepaspect"), m_fitMode == 2 ? "no" : "yes"));
    runDetached(reporter, QStringLiteral("player_video_fit"),
                engine->setEngineProperty(QStringLiteral("panscan"), m_fitMode == 1 ? "1.0" : "0.0"));
}

void PlayerScreenModel::setFitMode(int mode)
{
    // Values from the view are brought into range: 5 becomes 2 and -1 becomes 0. The cast to
    // DefaultVideoFit below relies on this range.
    mode = std::clamp(mode, 0, 2);
    if (mode != m_fitMode) {
        m_fitMode = mode;
        emit fitChanged();
        applyFitToEngine();
        // Reached on a real change alone, so choosing the current mode again saves nothing, though
        // it still reveals the controls.
        if (m_player && m_player->configuration().onVideoFitChanged)
            m_player->configuration().onVideoFitChanged(DefaultVideoFit(mode));
    }
    pointerActivity();
}

QString PlayerScreenModel::headlineTitle() const
{
    return m_player ? headlineTexts(m_player->currentRequest()).title : QString();
}

QString PlayerScreenModel::headlineEpisode() const
{
    return m_player ? headlineTexts(m_player->currentRequest()).episodeLine.value_or(QString()) : QString();
}

bool PlayerScreenModel::isEpisode() const
{
    // The two branches differ in type, so the result is a temporary optional; binding it to a
    // const reference keeps it alive to the end of the function.
    const auto& key = m_player ? m_player->currentRequest().progressKey : std::nullopt;
    return key && key->mediaType == QStringLiteral("episode");
}

// Gives an empty map while there is no live information, so a reader has to expect missing keys.
QVariantMap PlayerScreenModel::liveOsd() const
{
    const std::optional<LiveOsdInfo> info = m_player ? m_player->liveOsdInfo() : std::nullopt;
    if (!info)
        return {};
    QString programme;
    if (info->nowTitle) {
        programme = *info->nowTitle;
        // The time range is put before the title when both ends are known; with one of them
        // missing, the title stands alone.
        if (info->nowStart && info->nowEnd)
            programme = formatClockTime(*info->nowStart) + QStringLiteral(" – ") + formatClockTime(*info->nowEnd) +
                        QStringLiteral(" · ") + *info->nowTitle;
    }
    const Micros now = container().services<AppServices>().clock.now();
    // The clock gives microseconds and QDateTime takes milliseconds, hence the division: 5,000,000
    // µs becomes 5,000 ms.
    const std::optional<double> progress =
        programmeProgress(info->nowStart, info->nowEnd, QDateTime::fromMSecsSinceEpoch(now.count() / 1000));
    // A progress of -1 means that none could be worked out, which keeps it apart from 0, a
    // programme just beginning.
    return {{QStringLiteral("name"), info->channelName},
            {QStringLiteral("logo"), info->logo ? info->logo->toString() : QString()},
            {QStringLiteral("label"), channelLabel(info->group, info->channelNumber).value_or(QString())},
            {QStringLiteral("programme"), programme},
            {QStringLiteral("next"), info->nextTitle.value_or(QString())},
            {QStringLiteral("progress"), progress.value_or(-1.0)}};
}

// Raises m_osdFlash for four seconds; it is announced through inputChanged, both when it rises and
// when it falls. Called on a request switch and at the input's wish, and ignored for on-demand
// media.
void PlayerScreenModel::flashLiveOsd()
{
    if (!m_player || !m_player->isLive())
        return;
    m_osdFlash = true;
    emit inputChanged();
    // Drops the timer of an earlier flash, which would otherwise end this one early: a second
    // flash 3 s after the first lasts until 7 s, not 4 s.
    m_osdFlashTimer.cancel();
    m_osdFlashTimer = container().services<AppServices>().scheduler.singleShot(Millis(4000), [this] {
        m_osdFlash = false;
        emit inputChanged();
    });
}

} // namespace ostrel
