// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include "state/view_model.h"

#include <QPointer>
#include <QQuickItem>
#include <QVariant>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include "playback/player_up_next.h"

#include <memory>
#include <optional>

#ifndef Q_MOC_RUN
#include "core/core_enums.h"
#include "playback/player_input.h"
#include "playback/player_scaffold.h"
#include "playback/player_track_choice.h"
#include "state/state_container.h"
#endif

class QKeyEvent;

namespace ostrel {

class PlayerPorts;
class PlayerProgressReports;

#ifndef Q_MOC_RUN
// Makes each player's engine; tests put an engine with silent outputs here.
using PlayerEngineFactory = std::function<std::unique_ptr<PlaybackEngine>()>;
extern const ComputedHolder<PlayerEngineFactory> playerEngineFactorySource;
// Starts, at a press on Play, the engine the factory makes next (the same options), so that it is
// made while the player's page is.
using PlayerEnginePreparer = std::function<void()>;
extern const ComputedHolder<PlayerEnginePreparer> playerEnginePreparerSource;
#endif

// The player screen of one request: its player, the input that drives it, and what the layers
// read. The request is read once; the player starts when the screen is shown with one.
class PlayerScreenModel : public ViewModel {
    Q_OBJECT
    QML_ELEMENT
    // A PlaybackRequest, or a map {url, title, live} given by a screen.
    Q_PROPERTY(QVariant request READ requestValue WRITE setRequestValue NOTIFY requestChanged)
    Q_PROPERTY(bool embedded READ embedded WRITE setEmbedded NOTIFY requestChanged)
    // The item the screen draws in: its window is the player's window.
    Q_PROPERTY(QQuickItem* host READ host WRITE setHost NOTIFY hostChanged)
    Q_PROPERTY(bool hasRequest READ hasRequest NOTIFY requestChanged)
    Q_PROPERTY(QObject* player READ playerObject NOTIFY playerChanged)
    Q_PROPERTY(bool tv READ isTv NOTIFY playerChanged)
    // "tv", "desktop" or "mobile", as the shell lays out; empty: the process's surface.
    Q_PROPERTY(QString surface READ surface WRITE setSurface NOTIFY playerChanged)
    Q_PROPERTY(QString channelDigits READ channelDigits NOTIFY inputChanged)
    Q_PROPERTY(int volume READ volume NOTIFY inputChanged)
    Q_PROPERTY(bool fullScreenAllowed READ fullScreenAllowed NOTIFY stateChanged)
    Q_PROPERTY(bool windowFullScreen READ windowFullScreen NOTIFY stateChanged)
    Q_PROPERTY(bool playing READ playing NOTIFY stateChanged)
    Q_PROPERTY(bool canChangeSource READ canChangeSource NOTIFY stateChanged)
    Q_PROPERTY(double position READ positionSeconds NOTIFY timeChanged)
    Q_PROPERTY(double duration READ durationSeconds NOTIFY timeChanged)
    Q_PROPERTY(double bufferEnd READ bufferEndSeconds NOTIFY timeChanged)
    Q_PROPERTY(QVariantList audioTracks READ audioTracks NOTIFY tracksChanged)
    Q_PROPERTY(QVariantList subtitleTracks READ subtitleTracks NOTIFY tracksChanged)
    Q_PROPERTY(QString selectedAudio READ selectedAudio NOTIFY tracksChanged)
    Q_PROPERTY(QString selectedSubtitle READ selectedSubtitle NOTIFY tracksChanged)
    Q_PROPERTY(bool audioChosen READ audioChosen NOTIFY tracksChanged)
    // Counts the changes of the track lists and choices: the menus' rows follow it.
    Q_PROPERTY(int tracksRevision READ tracksRevision NOTIFY tracksChanged)
    Q_PROPERTY(int fitMode READ fitMode NOTIFY fitChanged)
    Q_PROPERTY(QString headlineTitle READ headlineTitle NOTIFY stateChanged)
    Q_PROPERTY(QString headlineEpisode READ headlineEpisode NOTIFY stateChanged)
    Q_PROPERTY(bool episode READ isEpisode NOTIFY stateChanged)
    // {name, logo, label, programme, next, progress (-1: unknown)}; empty while none is known.
    Q_PROPERTY(QVariantMap liveOsd READ liveOsd NOTIFY stateChanged)
    Q_PROPERTY(bool osdFlash READ osdFlash NOTIFY inputChanged)
    Q_PROPERTY(bool hasLiveOsd READ hasLiveOsd NOTIFY stateChanged)
    // The up-next card and the episode moves (a PlayerUpNext); null before the player starts.
    Q_PROPERTY(ostrel::PlayerUpNext* upNext READ upNext NOTIFY playerChanged)
    // The desktop and mobile bottom bar's height, as the controls report it (0: unknown).
    Q_PROPERTY(double controlsBarHeight READ controlsBarHeight WRITE setControlsBarHeight NOTIFY barHeightChanged)
    // Where the live top row ("Channels") ends from the player's left, as the controls report it:
    // a host's own text level with it keeps right of it (0: no such row).
    Q_PROPERTY(double controlsTopRowEnd MEMBER m_controlsTopRowEnd NOTIFY barHeightChanged)

public:
    explicit PlayerScreenModel(QObject* parent = nullptr);
    ~PlayerScreenModel() override;

    QVariant requestValue() const { return m_requestValue; }
    void setRequestValue(const QVariant& value);
    bool embedded() const { return m_embedded; }
    void setEmbedded(bool embedded);
    QQuickItem* host() const { return m_host; }
    void setHost(QQuickItem* host);

    bool hasRequest() const { return m_request.has_value(); }
    QObject* playerObject() const { return m_player.get(); }
    PlayerScaffoldState* player() const { return m_player.get(); }
    PlayerInput* input() const { return m_input.get(); }
    bool isTv() const;
    QString surface() const;
    void setSurface(const QString& surface);
    QString channelDigits() const { return m_input ? m_input->channelDigits() : QString(); }
    int volume() const { return m_input ? m_input->volume() : 100; }
    bool fullScreenAllowed() const { return m_input && m_input->playerFullScreenAllowed(); }
    bool windowFullScreen() const { return m_player && m_player->isWindowInFullScreen(); }
    bool playing() const { return m_player && m_player->engine() && m_player->engine()->isPlaying(); }
    bool canChangeSource() const;
    double positionSeconds() const;
    double durationSeconds() const;
    double bufferEndSeconds() const;
    QVariantList audioTracks() const;
    QVariantList subtitleTracks() const;
    QString selectedAudio() const;
    QString selectedSubtitle() const;
    bool audioChosen() const { return m_tracks && m_tracks->audioChosen(); }
    int fitMode() const { return m_fitMode; }
    int tracksRevision() const { return m_tracksRevision; }

    // Desktop and mobile keys: answers handled.
    Q_INVOKABLE bool handleKey(QObject* keyEvent);
    // TV remote keys: answers whether the key did something (then it goes no further).
    Q_INVOKABLE bool observeTvKey(QObject* keyEvent);
    bool handleKeyEvent(const QKeyEvent& event);
    bool observeTvKeyEvent(const QKeyEvent& event);

    Q_INVOKABLE void close();
    Q_INVOKABLE void retry();
    Q_INVOKABLE void changeSource();
    Q_INVOKABLE void togglePlay();
    Q_INVOKABLE void seekBy(int seconds);
    Q_INVOKABLE void seekToSeconds(double seconds);
    Q_INVOKABLE void toggleFullScreen();
    Q_INVOKABLE void leaveFullScreen();
    Q_INVOKABLE void toggleMute();
    Q_INVOKABLE void setVolume(int volume);
    Q_INVOKABLE void tap();
    Q_INVOKABLE void doubleTap();
    Q_INVOKABLE void pointerActivity();
    Q_INVOKABLE void pointerLeft();
    Q_INVOKABLE void setPointerOnControls(bool on);
    Q_INVOKABLE void openChannelPicker();
    Q_INVOKABLE void backToLive();
    Q_INVOKABLE void chooseAudioTrack(const QString& id);
    Q_INVOKABLE void chooseSubtitleTrack(const QString& id);
    Q_INVOKABLE QString formatTime(double seconds) const;
    // The menus' rows: {id, label, secondary, selected} or {divider: true}; the subtitle menu
    // starts with "Off".
    Q_INVOKABLE QVariantList audioMenuEntries() const;
    Q_INVOKABLE QVariantList subtitleMenuEntries(const QString& offLabel) const;
    QString headlineTitle() const;
    QString headlineEpisode() const;
    bool isEpisode() const;
    QVariantMap liveOsd() const;
    bool osdFlash() const { return m_osdFlash; }
    bool hasLiveOsd() const { return m_player && m_player->liveOsdInfo().has_value(); }
    // Shows the live display for 4 s (live requests only).
    Q_INVOKABLE void flashLiveOsd();
    // 0 fit, 1 zoom, 2 stretch; a new mode becomes the default fit.
    Q_INVOKABLE void setFitMode(int mode);
    PlayerUpNext* upNext() const { return m_upNext.get(); }
    double controlsBarHeight() const { return m_controlsBarHeight; }
    void setControlsBarHeight(double height);
    // The episode buttons and keys; the card's two buttons.
    Q_INVOKABLE void nextEpisode();
    Q_INVOKABLE void previousEpisode();
    Q_INVOKABLE void pickEpisode();
    Q_INVOKABLE void upNextPrimary();
    Q_INVOKABLE void upNextSecondary();

signals:
    void requestChanged();
    void hostChanged();
    void playerChanged();
    void stateChanged();
    void inputChanged();
    void timeChanged();
    void tracksChanged();
    void fitChanged();
    void barHeightChanged();
    // The screen leaves: the page pops itself.
    void closeRequested();
    // The engine started or resumed playing.
    void playbackPlaying();

protected:
    void bind() override;
    void componentComplete() override;

private:
    void startWhenReady();
    // The up-next card, the episode moves and the video fit, once the player exists.
    void startEpisodesAndFit();
    void applyFitToEngine();

    QVariant m_requestValue;
    std::optional<PlaybackRequest> m_request;
    bool m_embedded = false;
    QPointer<QQuickItem> m_host;
    bool m_complete = false;
    std::shared_ptr<PlayerPorts> m_ports;
    std::unique_ptr<PlayerScaffoldState> m_player;
    std::unique_ptr<PlayerTrackChoice> m_tracks;
    std::unique_ptr<PlayerInput> m_input;
    std::function<void()> m_onClose;
    bool m_canChangeSource = false;
    std::unique_ptr<PlayerProgressReports> m_progress;
    std::unique_ptr<PlayerUpNext> m_upNext;
    double m_controlsBarHeight = 0;
    double m_controlsTopRowEnd = 0;
    int m_tracksRevision = 0;
    int m_fitMode = 0;
    bool m_osdFlash = false;
    AppSurface m_surface = AppSurface::desktop;
    std::optional<AppSurface> m_givenSurface;
    TimerHandle m_osdFlashTimer;
};

} // namespace ostrel
