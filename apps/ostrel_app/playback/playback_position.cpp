// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "playback/playback_position.h"

#include "playback/engine/playback_engine.h"

#include <QVariant>

#include <cmath>

namespace ostrel {
namespace {

using std::chrono::milliseconds;
using namespace std::chrono_literals;

milliseconds wholeMillis(Micros value) { return std::chrono::duration_cast<milliseconds>(value); }

// Milliseconds times a fraction, rounded half away from zero.
Micros roundedShare(Micros duration, double share)
{
    return milliseconds(std::llround(double(wholeMillis(duration).count()) * share));
}

QString clockText(Micros value)
{
    const qint64 micros = value.count();
    const qint64 sign = micros < 0 ? -1 : 1;
    const qint64 magnitude = micros * sign;
    const qint64 hours = magnitude / 3'600'000'000LL;
    const qint64 minutes = magnitude / 60'000'000LL % 60;
    const qint64 seconds = magnitude / 1'000'000 % 60;
    const qint64 fraction = magnitude % 1'000'000;
    return QStringLiteral("%1%2:%3:%4.%5")
        .arg(sign < 0 ? QStringLiteral("-") : QString())
        .arg(hours)
        .arg(minutes, 2, 10, QLatin1Char('0'))
        .arg(seconds, 2, 10, QLatin1Char('0'))
        .arg(fraction, 6, 10, QLatin1Char('0'));
}

// The record lives on the engine player itself, so it goes with it.
constexpr const char* kSeekCount = "ostrelBackwardSeekCount";
constexpr const char* kSeekBefore = "ostrelBackwardSeekBefore";
constexpr const char* kSeekTarget = "ostrelBackwardSeekTarget";

} // namespace

PlaybackPosition makePlaybackPosition(Micros value)
{
    if (value < Micros(0))
        throw PlaybackPositionError(QStringLiteral("position is negative"));
    return PlaybackPosition{value};
}

Micros nearEndThreshold(Micros duration) { return std::clamp(roundedShare(duration, 0.1), Micros(120s), Micros(300s)); }

bool isNearEnd(Micros position, std::optional<Micros> duration)
{
    if (!duration || *duration <= Micros(0))
        return false;
    const Micros d = *duration;
    const Micros threshold = nearEndThreshold(d);
    if (d > threshold)
        return d - position <= threshold;
    return d - position <= roundedShare(d, 0.1);
}

bool isWellBeforeEnd(Micros position, Micros duration) { return duration - position > Micros(30s); }

bool isPastThresholdBeforeHalf(Micros position, std::optional<Micros> duration)
{
    const bool known = duration && *duration > Micros(0);
    const Micros threshold = known ? nearEndThreshold(*duration) : Micros(300s);
    if (position < threshold)
        return false;
    return !known || position <= *duration / 2;
}

bool PlaybackPosition::isNearEnd(std::optional<Micros> duration) const { return ostrel::isNearEnd(value, duration); }
bool PlaybackPosition::isWellBeforeEnd(Micros duration) const { return ostrel::isWellBeforeEnd(value, duration); }
bool PlaybackPosition::isPastThresholdBeforeHalf(std::optional<Micros> duration) const
{
    return ostrel::isPastThresholdBeforeHalf(value, duration);
}

QString episodeEndOffsetText(const EpisodeEndOffset& offset)
{
    return QString::number(offset.amount) + (offset.isPercent ? QLatin1Char('%') : QLatin1Char('s'));
}

QString episodeEndOffsetString(const EpisodeEndOffset& offset)
{
    return QStringLiteral("EpisodeEndOffset(%1)").arg(episodeEndOffsetText(offset));
}

QString UpNextPlan::toString() const
{
    return QStringLiteral("UpNextPlan(card at %1, next at %2)").arg(clockText(cardAt), clockText(nextAt));
}

std::optional<UpNextPlan> planUpNext(Micros duration, const EpisodeEndOffset& offset, NextEpisodeTiming timing)
{
    if (duration < Micros(60s))
        return std::nullopt;
    const UpNextPlan standard{duration - Micros(30s), duration};
    if (timing == NextEpisodeTiming::end || duration < Micros(300s))
        return standard;
    const Micros early = offset.isPercent ? Micros(milliseconds(wholeMillis(duration).count() * offset.amount / 100))
                                          : Micros(std::chrono::seconds(offset.amount));
    if (duration - early < roundedShare(duration, 0.75))
        return standard;
    return UpNextPlan{duration - early - Micros(10s), duration - early};
}

BackwardSeekRecord backwardSeekRecordFor(const PlaybackEngine* engine)
{
    if (!engine)
        return {};
    return BackwardSeekRecord{engine->property(kSeekCount).toInt(), Micros(engine->property(kSeekBefore).toLongLong()),
                              Micros(engine->property(kSeekTarget).toLongLong())};
}

void noteViewerSeek(PlaybackEngine* engine, Micros from, Micros to)
{
    if (!engine || from - to <= Micros(1s))
        return;
    engine->setProperty(kSeekCount, engine->property(kSeekCount).toInt() + 1);
    engine->setProperty(kSeekBefore, qint64(from.count()));
    engine->setProperty(kSeekTarget, qint64(to.count()));
}

} // namespace ostrel
