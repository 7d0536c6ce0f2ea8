// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "playback/player_track_choice.h"

#include "core/run_detached.h"
#include "playback/player_scaffold.h"
#include "playback/track_language.h"
#include "settings/profile_payload_codecs.h"

namespace ostrel {
namespace {

// Picks the audio and subtitle tracks of the running player, either by language or from the
// viewer's earlier picks. Engine reports are gathered into one queued pass, which updates the
// known ids and lists and then restores a pick or starts the automatic choices. Each choice ends
// in an engine property set by a coroutine, and the engine's next report feeds the result back in.
// The "chosen" flags keep automatic choices away from a viewer's pick, and the "busy" flags stop
// an automatic choice from overlapping itself.
QList<EngineTrack> realTracks(const QList<EngineTrack>& tracks)
{
    QList<EngineTrack> real;
    for (const EngineTrack& track : tracks)
        if (isRealTrack(track))
            real.append(track);
    return real;
}

bool anyReal(const QList<EngineTrack>& tracks) { return std::any_of(tracks.begin(), tracks.end(), isRealTrack); }

std::optional<EngineTrack> trackWithId(const QList<EngineTrack>& tracks, const QString& id)
{
    for (const EngineTrack& track : tracks)
        if (track.id == id)
            return track;
    return std::nullopt;
}

// Carries only an id, so that "no" (subtitles off) can take the same path as a real track.
EngineTrack pseudoTrack(const char* id)
{
    EngineTrack track;
    track.id = QString::fromLatin1(id);
    return track;
}

} // namespace

// The scaffold is held by reference and must outlive this object; the settings are this object's
// own value.
PlayerTrackChoice::PlayerTrackChoice(PlayerScaffoldState& scaffold, TrackChoiceSettings settings,
                                     AppErrorReporter& reporter, QObject* parent)
    : QObject(parent)
    , m_scaffold(scaffold)
    , m_settings(std::move(settings))
    , m_reporter(reporter)
{
    connect(&scaffold, &PlayerScaffoldState::openStarted, this, &PlayerTrackChoice::onOpenStarted);
    connect(&scaffold, &PlayerScaffoldState::tracksReported, this, &PlayerTrackChoice::onTracksReported);
}

bool PlayerTrackChoice::mounted() const { return m_scaffold.isMounted() && m_scaffold.engine(); }

std::optional<QString> PlayerTrackChoice::playerUiLanguageCode() const
{
    return normalizeLanguageCode(QStringView(m_settings.uiLanguage));
}

// Without a usable preferred audio language, the interface language decides.
std::optional<QString> PlayerTrackChoice::preferredAudioLanguageCode() const
{
    if (std::optional<QString> code = normalizeLanguageCode(m_settings.preferredAudioLanguage))
        return code;
    return playerUiLanguageCode();
}

// Tries the given track, then the engine's live selection, then the last list and id kept here.
// The result is empty when none of them yields a track.
std::optional<EngineTrack> PlayerTrackChoice::currentAudioTrack(const std::optional<EngineTrack>& given) const
{
    if (given && isRealTrack(*given))
        return given;
    if (PlaybackEngine* engine = m_scaffold.engine()) {
        const QString selected = engine->selectedTracks().audio;
        if (std::optional<EngineTrack> track = trackWithId(engine->tracks().audio, selected);
            track && isRealTrack(*track))
            return track;
    }
    return trackWithId(m_audioTracks, m_currentAudioTrackId);
}

void PlayerTrackChoice::onOpenStarted(bool atLiveEdge)
{
    m_audioChosen = false;
    m_subtitleChosen = false;
    m_autoAudioBusy = false;
    m_autoSubtitleBusy = false;
    // A restart of the same live stream keeps the viewer's picks, to be applied again.
    if (!atLiveEdge) {
        m_chosenAudioTrackId.reset();
        m_chosenSubtitleTrackId.reset();
    }
    // An empty optional is unequal to any value, so the first report after an open is handled even
    // if its tracks and selection match those of the previous one.
    m_lastTracks.reset();
    m_lastSelected.reset();
}

void PlayerTrackChoice::onTracksReported()
{
    // The engine tells of its track list and of its selection one after the other: both are
    // read together once it is done, the selection first.
    if (m_reportsQueued)
        return;
    m_reportsQueued = true;
    QMetaObject::invokeMethod(this, &PlayerTrackChoice::takeEngineReports, Qt::QueuedConnection);
}

void PlayerTrackChoice::takeEngineReports()
{
    // Cleared before the work, so that a report arriving during it queues another pass.
    m_reportsQueued = false;
    if (!mounted())
        return;
    PlaybackEngine* engine = m_scaffold.engine();
    bool audioChanged = false;
    if (m_lastSelected != engine->selectedTracks()) {
        m_lastSelected = engine->selectedTracks();
        // Compared before the id is overwritten. A change of subtitle alone, or the same audio id
        // reported again, does not count.
        audioChanged = m_lastSelected->audio != m_currentAudioTrackId;
        m_currentAudioTrackId = m_lastSelected->audio;
        m_currentSubtitleTrackId = m_lastSelected->subtitle;
        emit changed();
    }
    // A new list starts the subtitle choice itself where needed, so the audio change is looked at
    // only when the list stayed the same.
    if (m_lastTracks != engine->tracks()) {
        m_lastTracks = engine->tracks();
        applyTrackList(*m_lastTracks);
    } else if (audioChanged) {
        // Another audio track: subtitles may now be wanted, or no longer.
        runDetached(m_reporter, QStringLiteral("player_auto_subtitle"),
                    chooseSubtitleTrack(trackWithId(m_audioTracks, m_currentAudioTrackId)));
    }
}

void PlayerTrackChoice::applyTrackList(const EngineTracks& tracks)
{
    m_hasVideoTrack = anyReal(tracks.video);
    m_hasAudioTrack = anyReal(tracks.audio);
    m_audioTracks = realTracks(tracks.audio);
    m_subtitleTracks = realTracks(tracks.subtitle);
    emit changed();
    // The empty list of an open that has not loaded yet offers nothing to choose.
    if (!m_hasVideoTrack && !m_hasAudioTrack && m_subtitleTracks.isEmpty())
        return;
    // One restored pick is enough to skip both automatic choices here. Restored audio that changes
    // the selection still leads to a subtitle choice, through the engine's next report.
    if (!restoreChosenTracks()) {
        runDetached(m_reporter, QStringLiteral("player_auto_audio"), chooseAudioTrackByLanguage());
        runDetached(m_reporter, QStringLiteral("player_auto_subtitle"), chooseSubtitleTrack());
    }
}

bool PlayerTrackChoice::restoreChosenTracks()
{
    bool restored = false;
    if (m_chosenAudioTrackId && !m_audioChosen) {
        if (std::optional<EngineTrack> track = trackWithId(m_audioTracks, *m_chosenAudioTrackId)) {
            // Passing true sets the chosen flag before the coroutine first suspends, so a later
            // list of the same open does not restore the pick again.
            runDetached(m_reporter, QStringLiteral("player_restore_audio"), selectAudioTrack(*track, true, false));
            restored = true;
        }
    }
    if (m_chosenSubtitleTrackId && !m_subtitleChosen) {
        if (std::optional<EngineTrack> track = trackWithId(m_subtitleTracks, *m_chosenSubtitleTrackId)) {
            runDetached(m_reporter, QStringLiteral("player_restore_subtitle"),
                        selectSubtitleTrack(*track, true, false));
            return true;
        }
    }
    return restored;
}

QCoro::Task<void> PlayerTrackChoice::chooseAudioTrackByLanguage()
{
    // With fewer than two real tracks there is nothing to choose between.
    if (!mounted() || m_audioChosen || m_autoAudioBusy || m_audioTracks.size() < 2)
        co_return;
    const std::optional<QString> code = preferredAudioLanguageCode();
    if (!code)
        co_return;
    const std::optional<EngineTrack> track = firstTrackInLanguage(m_audioTracks, code);
    if (!track || track->id == m_currentAudioTrackId)
        co_return;
    // This object may be destroyed while the engine is awaited, so its members are touched
    // afterwards only if the pointer is still set.
    QPointer<PlayerTrackChoice> self(this);
    m_autoAudioBusy = true;
    try {
        co_await selectAudioTrack(*track, false, false);
    } catch (...) {
        // Without this reset, a failed selection would block further automatic choices until the
        // next open.
        if (self)
            m_autoAudioBusy = false;
        throw;
    }
    if (self)
        m_autoAudioBusy = false;
}

QCoro::Task<void> PlayerTrackChoice::chooseSubtitleTrack(std::optional<EngineTrack> audioTrack)
{
    if (!mounted() || m_subtitleChosen || m_autoSubtitleBusy)
        co_return;
    // Off is the starting answer and stays so in every mode but uiOnForeignAudio. In that mode,
    // with interface language "en" and audio "ja", the first "en" subtitle track replaces it; with
    // "en" audio, or no "en" subtitles, it remains "no".
    EngineTrack target = pseudoTrack("no");
    if (m_settings.subtitleMode == SubtitleMode::uiOnForeignAudio) {
        const std::optional<QString> ui = playerUiLanguageCode();
        const std::optional<EngineTrack> current = currentAudioTrack(audioTrack);
        const std::optional<QString> audio =
            current ? trackLanguageCode(current->language, current->title) : std::nullopt;
        // An audio track of no known language leaves the subtitles as they are.
        if (!ui || !audio)
            co_return;
        if (*audio != *ui) {
            if (std::optional<EngineTrack> subtitle = firstTrackInLanguage(m_subtitleTracks, ui))
                target = *subtitle;
        }
    }
    if (target.id == m_currentSubtitleTrackId)
        co_return;
    QPointer<PlayerTrackChoice> self(this);
    m_autoSubtitleBusy = true;
    try {
        co_await selectSubtitleTrack(target, false, false);
    } catch (...) {
        if (self)
            m_autoSubtitleBusy = false;
        throw;
    }
    if (self)
        m_autoSubtitleBusy = false;
}

// The track is taken by value because the callers' locals can be gone before the coroutine
// resumes.
QCoro::Task<void> PlayerTrackChoice::selectAudioTrack(EngineTrack track, bool asViewerChoice, bool revealControls)
{
    QPointer<PlayerTrackChoice> self(this);
    if (asViewerChoice) {
        m_audioChosen = true;
        m_chosenAudioTrackId = track.id;
    }
    // The shared pointer keeps the engine alive across the await, even if the scaffold lets go of
    // it.
    std::shared_ptr<PlaybackEngine> engine = m_scaffold.engineShared();
    if (!engine)
        co_return;
    QString name = QStringLiteral("aid");
    QString value = track.id;
    // m_currentAudioTrackId is left alone here: takeEngineReports compares it with the reported
    // id, and setting it early would hide the change that makes the subtitles be chosen again.
    co_await engine->setEngineProperty(std::move(name), std::move(value));
    // The current audio id follows the engine's own report of its selection.
    if (self && revealControls && m_scaffold.isMounted())
        m_scaffold.showPlayerControls(PlayerControlsRevealReason::pointerActivity);
}

QCoro::Task<void> PlayerTrackChoice::selectSubtitleTrack(EngineTrack track, bool asViewerChoice, bool revealControls)
{
    QPointer<PlayerTrackChoice> self(this);
    if (asViewerChoice) {
        m_subtitleChosen = true;
        m_chosenSubtitleTrackId = track.id;
    }
    std::shared_ptr<PlaybackEngine> engine = m_scaffold.engineShared();
    if (!engine)
        co_return;
    QString name = QStringLiteral("sid");
    QString value = track.id;
    co_await engine->setEngineProperty(std::move(name), std::move(value));
    // The self check must come first, since m_scaffold is reached through this object.
    if (!self || !m_scaffold.isMounted())
        co_return;
    // Unlike audio, the id is recorded without waiting for a report, so an automatic choice of the
    // same track finds nothing left to do.
    m_currentSubtitleTrackId = track.id;
    emit changed();
    if (revealControls)
        m_scaffold.showPlayerControls(PlayerControlsRevealReason::pointerActivity);
}

} // namespace ostrel
