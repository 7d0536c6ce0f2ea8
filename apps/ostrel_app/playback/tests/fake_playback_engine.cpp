// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "playback/tests/fake_playback_engine.h"

#include <QCoro/QCoroSignal>

namespace ostrel::test {

// The checks run in a fixed order. A disposed engine throws before any wait, and the failing names
// are looked up only after the release, so a test can still change them while the call is held. A
// value that fails is not recorded, so `properties` lists only accepted ones.
QCoro::Task<void> FakePlaybackEngine::setEngineProperty(QString name, QString value)
{
    if (disposals > 0)
        throw EngineError(QStringLiteral("the media engine is gone"), -1);
    if (holdProperties)
        co_await qCoro(this, &FakePlaybackEngine::propertiesReleased);
    if (failingProperties.contains(name))
        throw EngineError(QStringLiteral("setting %1 failed: unsupported format for accessing property").arg(name), -9);
    properties.append({name, value});
    co_return;
}

QCoro::Task<void> FakePlaybackEngine::open(EngineMedia media)
{
    if (disposals > 0)
        throw EngineError(QStringLiteral("the media engine is gone"), -1);
    // Recorded before the hold and the failure check, so held and failed opens count too, and
    // entry i of `openBoundaries` belongs to entry i of `opens`.
    opens.append(media);
    openBoundaries.append(properties.size());
    resetMediaState();
    setBufferingState(true);
    if (holdOpens)
        co_await qCoro(this, &FakePlaybackEngine::opensReleased);
    if (failOpens || failingUrls.contains(media.url))
        throw EngineError(QStringLiteral("Failed to open %1.").arg(media.url), -13);
}

QCoro::Task<void> FakePlaybackEngine::seek(Micros position)
{
    // The request is recorded even when `seeksTakeEffect` is off and the position stays put.
    seeks.append(position);
    if (seeksTakeEffect)
        setPositionState(position);
    co_return;
}

QCoro::Task<void> FakePlaybackEngine::setPaused(bool paused)
{
    setPlayingState(!paused);
    co_return;
}

QCoro::Task<void> FakePlaybackEngine::stop()
{
    ++stops;
    co_return;
}

void FakePlaybackEngine::dispose() { ++disposals; }

void FakePlaybackEngine::start(Micros position)
{
    setBufferingState(false);
    setPlayingState(true);
    setPositionState(position);
}

QStringList FakePlaybackEngine::propertyNamesOfLastOpen() const
{
    QStringList names;
    const qsizetype n = openBoundaries.size();
    // With boundaries {3, 5} this yields properties 3 and 4. A single open starts at 0, and with
    // no open yet the range is everything set so far.
    const qsizetype first = n >= 2 ? openBoundaries[n - 2] : 0;
    const qsizetype last = n >= 1 ? openBoundaries[n - 1] : properties.size();
    for (qsizetype i = first; i < last; ++i)
        names.append(properties[i].first);
    return names;
}

QString FakePlaybackEngine::lastValue(const QString& name) const
{
    // Searched from the end, so the latest of several values for one name wins.
    for (qsizetype i = properties.size() - 1; i >= 0; --i)
        if (properties[i].first == name)
            return properties[i].second;
    return {};
}

} // namespace ostrel::test
