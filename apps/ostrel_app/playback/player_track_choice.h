// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include "playback/engine/playback_engine.h"
#include "settings/settings_enums.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#ifndef Q_MOC_RUN
#include <QCoro/QCoroTask>
#endif

#include <optional>

namespace ostrel {

class AppErrorReporter;
class PlayerScaffoldState;

// What the viewer's settings say about tracks.
struct TrackChoiceSettings {
    // The preferred audio language; none follows the UI language.
    std::optional<QString> preferredAudioLanguage;
    // "en" or "fr".
    QString uiLanguage = QStringLiteral("en");
    SubtitleMode subtitleMode = SubtitleMode::off;
};

// Chooses the audio and subtitle tracks of what a player plays: the viewer's own choice first
// (kept across a restart of the same live stream), else audio in the preferred language when
// there is a choice of audio, and subtitles by the subtitle mode. Built before the player's
// first open, lives no longer than the player.
class PlayerTrackChoice : public QObject {
    Q_OBJECT

public:
    PlayerTrackChoice(PlayerScaffoldState& scaffold, TrackChoiceSettings settings, AppErrorReporter& reporter,
                      QObject* parent = nullptr);

    const QList<EngineTrack>& audioTracks() const { return m_audioTracks; }
    const QList<EngineTrack>& subtitleTracks() const { return m_subtitleTracks; }
    bool hasVideoTrack() const { return m_hasVideoTrack; }
    bool hasAudioTrack() const { return m_hasAudioTrack; }
    const QString& currentAudioTrackId() const { return m_currentAudioTrackId; }
    const QString& currentSubtitleTrackId() const { return m_currentSubtitleTrackId; }
    bool audioChosen() const { return m_audioChosen; }
    bool subtitleChosen() const { return m_subtitleChosen; }
    const std::optional<QString>& chosenAudioTrackId() const { return m_chosenAudioTrackId; }
    const std::optional<QString>& chosenSubtitleTrackId() const { return m_chosenSubtitleTrackId; }

    std::optional<QString> playerUiLanguageCode() const;
    std::optional<QString> preferredAudioLanguageCode() const;
    std::optional<EngineTrack> currentAudioTrack(const std::optional<EngineTrack>& given = std::nullopt) const;

#ifndef Q_MOC_RUN
    // The track menus' actions; automatic choices pass asViewerChoice = false.
    QCoro::Task<void> selectAudioTrack(EngineTrack track, bool asViewerChoice = true, bool revealControls = true);
    QCoro::Task<void> selectSubtitleTrack(EngineTrack track, bool asViewerChoice = true, bool revealControls = true);
    QCoro::Task<void> chooseAudioTrackByLanguage();
    QCoro::Task<void> chooseSubtitleTrack(std::optional<EngineTrack> audioTrack = std::nullopt);
#endif
    bool restoreChosenTracks();

signals:
    void changed();

private:
    void onOpenStarted(bool atLiveEdge);
    void onTracksReported();
    void takeEngineReports();
    void applyTrackList(const EngineTracks& tracks);
    bool mounted() const;

    PlayerScaffoldState& m_scaffold;
    TrackChoiceSettings m_settings;
    AppErrorReporter& m_reporter;

    std::optional<EngineTracks> m_lastTracks;
    std::optional<EngineSelectedTracks> m_lastSelected;
    bool m_reportsQueued = false;
    QList<EngineTrack> m_audioTracks;
    QList<EngineTrack> m_subtitleTracks;
    bool m_hasVideoTrack = false;
    bool m_hasAudioTrack = false;
    QString m_currentAudioTrackId = QStringLiteral("auto");
    QString m_currentSubtitleTrackId = QStringLiteral("no");
    bool m_audioChosen = false;
    bool m_subtitleChosen = false;
    std::optional<QString> m_chosenAudioTrackId;
    std::optional<QString> m_chosenSubtitleTrackId;
    bool m_autoAudioBusy = false;
    bool m_autoSubtitleBusy = false;
};

} // namespace ostrel
