// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include "core/app_error.h"

#include <QList>
#include <QMap>
#include <QObject>
#include <QString>

#ifndef Q_MOC_RUN
#include <QCoro/QCoroTask>
#endif

#include <chrono>
#include <optional>
#include <stdexcept>

namespace ostrel {

// One track as the engine lists it. Ids are the engine's own texts ("1", "2", ...).
struct EngineTrack {
    QString id;
    std::optional<QString> language{};
    std::optional<QString> title{};
    std::optional<QString> codec{};
    bool isDefault = false;
    bool selected = false;

    friend bool operator==(const EngineTrack&, const EngineTrack&) = default;
};

struct EngineTracks {
    QList<EngineTrack> video;
    QList<EngineTrack> audio;
    QList<EngineTrack> subtitle;

    friend bool operator==(const EngineTracks&, const EngineTracks&) = default;
};

// The selected track ids; "auto" and "no" as the engine names them.
struct EngineSelectedTracks {
    QString video = QStringLiteral("auto");
    QString audio = QStringLiteral("auto");
    QString subtitle = QStringLiteral("no");

    friend bool operator==(const EngineSelectedTracks&, const EngineSelectedTracks&) = default;
};

struct EngineVideoParams {
    int width = 0;
    int height = 0;
    // Transfer function ("bt.1886", "pq", "hlg", ...); empty when not known.
    QString transfer;
    QString primaries;

    friend bool operator==(const EngineVideoParams&, const EngineVideoParams&) = default;
};

// What an open hands to the engine.
struct EngineMedia {
    QString url;
    QMap<QString, QString> headers;
    std::optional<std::chrono::microseconds> start;
};

// A command or property the engine refused, with the engine's own status number.
class EngineError : public AppError {
public:
    EngineError(const QString& message, int engineStatus)
        : AppError(QStringLiteral("ENGINE_ERROR"), message)
        , m_engineStatus(engineStatus)
    {
    }
    int engineStatus() const { return m_engineStatus; }

private:
    int m_engineStatus;
};

// The player logic's view of one media engine player: asynchronous property setting and
// commands, and the engine's observations as state with change signals. The libmpv player
// implements it for the app; tests also drive the logic with a fake one. Used on the UI thread.
//
// Observations refer to the media of the latest open only: what the engine reports about a
// file it was told to replace is dropped.
class PlaybackEngine : public QObject {
    Q_OBJECT

public:
    using Micros = std::chrono::microseconds;

    // How a failure text begins when media that played stopped before its end (a connection
    // dropped mid-file by a server that cannot resume): the engine itself saw an ordinary end.
    static constexpr QLatin1StringView cutShortPrefix{"unexpected end of stream"};

    explicit PlaybackEngine(QObject* parent = nullptr)
        : QObject(parent)
    {
    }
    ~PlaybackEngine() override = default;

    // Whether the engine is the libmpv player, whose own options the player sets at every open.
    virtual bool isLibmpv() const { return false; }

#ifndef Q_MOC_RUN
    // Sets one property from its text form and completes once the engine confirmed it; throws
    // EngineError when it refused.
    virtual QCoro::Task<void> setEngineProperty(QString name, QString value) = 0;
    // Replaces whatever plays with the media and completes once the engine took it; playback
    // starts by itself. Throws EngineError when the engine refused the open itself.
    virtual QCoro::Task<void> open(EngineMedia media) = 0;
    virtual QCoro::Task<void> seek(Micros position) = 0;
    virtual QCoro::Task<void> setPaused(bool paused) = 0;
    virtual QCoro::Task<void> stop() = 0;
#endif
    // Releases the engine at once; nothing is reported afterwards. Idempotent.
    virtual void dispose() = 0;

    Micros position() const { return m_position; }
    Micros duration() const { return m_duration; }
    // Media time up to which the engine has buffered ahead; zero when not known.
    Micros bufferEnd() const { return m_bufferEnd; }
    bool isPlaying() const { return m_playing; }
    bool isBuffering() const { return m_buffering; }
    bool isCompleted() const { return m_completed; }
    const EngineTracks& tracks() const { return m_tracks; }
    const EngineSelectedTracks& selectedTracks() const { return m_selected; }
    const EngineVideoParams& videoParams() const { return m_videoParams; }

signals:
    // The media failed; the text says why, in the engine's words.
    void errorOccurred(const QString& text);
    void positionChanged();
    void tracksChanged();
    void selectedTracksChanged();
    void playingChanged(bool playing);
    void durationChanged();
    void videoParamsChanged();
    void completedChanged(bool completed);
    void bufferingChanged(bool buffering);
    // One line of the engine's own log: the module prefix ("ffmpeg", "stream", ...), the level
    // and the text without its line end.
    void logMessage(const QString& prefix, const QString& level, const QString& text);
    void bufferEndChanged();

protected:
    void setPositionState(Micros value);
    void setDurationState(Micros value);
    void setBufferEndState(Micros value);
    void setPlayingState(bool value);
    void setBufferingState(bool value);
    void setCompletedState(bool value);
    void setTracksState(const EngineTracks& value);
    void setSelectedTracksState(const EngineSelectedTracks& value);
    void setVideoParamsState(const EngineVideoParams& value);
    // Forgets everything known about the previous media, as at every open.
    void resetMediaState();

private:
    Micros m_position{0};
    Micros m_duration{0};
    Micros m_bufferEnd{0};
    bool m_playing = false;
    bool m_buffering = false;
    bool m_completed = false;
    EngineTracks m_tracks;
    EngineSelectedTracks m_selected;
    EngineVideoParams m_videoParams;
};

} // namespace ostrel
