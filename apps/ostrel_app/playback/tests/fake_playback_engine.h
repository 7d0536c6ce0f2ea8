// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include "playback/engine/playback_engine.h"

#include <QList>
#include <QPair>
#include <QSet>
#include <QStringList>

namespace ostrel::test {

// An engine the test drives by hand: it records what the player asked for, and reports what
// the test tells it to. Opens can be held until the test releases them.
class FakePlaybackEngine : public PlaybackEngine {
    Q_OBJECT

public:
    explicit FakePlaybackEngine(bool libmpv = true)
        : m_libmpv(libmpv)
    {
    }

    bool isLibmpv() const override { return m_libmpv; }
    QCoro::Task<void> setEngineProperty(QString name, QString value) override;
    QCoro::Task<void> open(EngineMedia media) override;
    QCoro::Task<void> seek(Micros position) override;
    QCoro::Task<void> setPaused(bool paused) override;
    QCoro::Task<void> stop() override;
    void dispose() override;

    // What the player did.
    QList<QPair<QString, QString>> properties;
    QList<EngineMedia> opens;
    // How many properties were set when each open began.
    QList<qsizetype> openBoundaries;
    QList<Micros> seeks;
    int stops = 0;
    int disposals = 0;
    // Properties that fail when set.
    QSet<QString> failingProperties;
    // Opens wait for releaseOpens() while set; properties for releaseProperties().
    bool holdOpens = false;
    bool holdProperties = false;
    bool failOpens = false;
    // Addresses whose open fails once released.
    QSet<QString> failingUrls;
    // Where a seek lands: the target (default) or nowhere.
    bool seeksTakeEffect = true;

    void releaseOpens() { emit opensReleased(); }
    void releaseProperties() { emit propertiesReleased(); }
    // The properties set since the last open began (the last open's options).
    QStringList propertyNamesOfLastOpen() const;
    QString lastValue(const QString& name) const;

    // Reports.
    void reportPosition(Micros value) { setPositionState(value); }
    void reportDuration(Micros value) { setDurationState(value); }
    void reportBufferEnd(Micros value) { setBufferEndState(value); }
    void reportPlaying(bool value) { setPlayingState(value); }
    void reportBuffering(bool value) { setBufferingState(value); }
    void reportCompleted(bool value) { setCompletedState(value); }
    void reportTracks(const EngineTracks& value) { setTracksState(value); }
    void reportSelectedTracks(const EngineSelectedTracks& value) { setSelectedTracksState(value); }
    void reportVideoParams(const EngineVideoParams& value) { setVideoParamsState(value); }
    void reportError(const QString& text) { emit errorOccurred(text); }
    void reportLog(const QString& prefix, const QString& text)
    {
        emit logMessage(prefix, QStringLiteral("warn"), text);
    }
    // The media starts: buffering ends, playing, the position moves to `position`.
    void start(Micros position = Micros(1'000'000));

signals:
    void opensReleased();
    void propertiesReleased();

private:
    bool m_libmpv;
};

} // namespace ostrel::test
