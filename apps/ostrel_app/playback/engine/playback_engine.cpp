// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "playback/engine/playback_engine.h"

namespace ostrel {

// Keeps the last observed state of the current media and announces changes to it. A subclass hands
// an observation to the matching setter, which drops a value equal to the stored one and otherwise
// stores it before emitting, so a directly connected slot already reads the new value. A position
// of 5 s reported twice thus gives one positionChanged. Nothing here locks, so the calls belong on
// the object's own thread.
void PlaybackEngine::setPositionState(Micros value)
{
    if (m_position == value)
        return;
    m_position = value;
    emit positionChanged();
}

void PlaybackEngine::setDurationState(Micros value)
{
    if (m_duration == value)
        return;
    m_duration = value;
    emit durationChanged();
}

void PlaybackEngine::setBufferEndState(Micros value)
{
    if (m_bufferEnd == value)
        return;
    m_bufferEnd = value;
    emit bufferEndChanged();
}

void PlaybackEngine::setPlayingState(bool value)
{
    if (m_playing == value)
        return;
    m_playing = value;
    emit playingChanged(value);
}

void PlaybackEngine::setBufferingState(bool value)
{
    if (m_buffering == value)
        return;
    m_buffering = value;
    emit bufferingChanged(value);
}

void PlaybackEngine::setCompletedState(bool value)
{
    if (m_completed == value)
        return;
    m_completed = value;
    emit completedChanged(value);
}

void PlaybackEngine::setTracksState(const EngineTracks& value)
{
    if (m_tracks == value)
        return;
    m_tracks = value;
    emit tracksChanged();
}

void PlaybackEngine::setSelectedTracksState(const EngineSelectedTracks& value)
{
    if (m_selected == value)
        return;
    m_selected = value;
    emit selectedTracksChanged();
}

void PlaybackEngine::setVideoParamsState(const EngineVideoParams& value)
{
    if (m_videoParams == value)
        return;
    m_videoParams = value;
    emit videoParamsChanged();
}

// Goes through the setters, so a field already at its default stays silent. Direct slots run
// between the steps: on completedChanged(false) the old position and tracks are still readable.
void PlaybackEngine::resetMediaState()
{
    setCompletedState(false);
    setPlayingState(false);
    setPositionState(Micros(0));
    setDurationState(Micros(0));
    setBufferEndState(Micros(0));
    setTracksState({});
    // Empty braces give the struct's defaults here, "auto", "auto" and "no", not empty ids.
    setSelectedTracksState({});
    setVideoParamsState({});
}

} // namespace ostrel
