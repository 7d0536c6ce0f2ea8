// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "playback/player_progress_reports.h"

#include "playback/playback_position.h"
#include "playback/player_scaffold.h"

namespace ostrel {
namespace {

using namespace std::chrono_literals;

// Passes the position of on-demand playback to a progress callback. Regular position signals go
// through a throttle, while reports that are due now bypass it through reportProgressNow. The last
// position, the last time and the count of used backward seeks decide what is skipped, and
// startOver resets them.
qint64 wholeSeconds(Micros value) { return std::chrono::duration_cast<std::chrono::seconds>(value).count(); }

} // namespace

PlayerProgressReports::PlayerProgressReports(PlayerScaffoldState& scaffold, Clock& clock,
                                             PlayerProgressCallback onProgress, QObject* parent)
    : QObject(parent)
    , m_scaffold(scaffold)
    , m_clock(clock)
    , m_onProgress(std::move(onProgress))
{
    connect(&scaffold, &PlayerScaffoldState::positionReported, this,
            [this](Micros position) { reportPlaybackProgress(position); });
    connect(&scaffold, &PlayerScaffoldState::progressReportDue, this, [this] { reportProgressNow(); });
}

bool PlayerProgressReports::isPositionNearEnd(Micros position) const
{
    const PlaybackEngine* engine = m_scaffold.engine();
    // With no engine or an unknown duration the end cannot be judged, so the answer is no.
    if (!engine || engine->duration() <= Micros(0) || position < Micros(0))
        return false;
    return isNearEnd(position, engine->duration());
}

void PlayerProgressReports::reportPlaybackProgress(Micros position, bool completed, bool immediate)
{
    PlaybackEngine* engine = m_scaffold.engine();
    if (!engine || m_scaffold.currentRequest().isLive || m_scaffold.isOpening())
        return;
    const Micros now = m_clock.now();
    const BackwardSeekRecord record = backwardSeekRecordFor(engine);
    // A backward seek is reported once, when the position is below the old one and at most 15 s
    // past the target. After a jump from 600 s to 300 s, 310 s qualifies but 320 s does not.
    const bool backwardSeek = record.count > m_usedBackwardSeekCount && position < record.positionBefore &&
                              position <= record.target + Micros(15s);
    if (!immediate) {
        const bool secondMoved = wholeSeconds(position) != wholeSeconds(m_lastReportedPosition);
        const bool due = !m_lastReportTime || now - *m_lastReportTime >= Micros(reportInterval);
        // Regular reports need both a new whole second and the elapsed interval, so a paused
        // position is not repeated; a backward seek skips both conditions.
        if (!backwardSeek && !(secondMoved && due))
            return;
    } else if (!completed && !backwardSeek && m_lastReportTime && position == m_lastReportedPosition) {
        // An immediate report at an unchanged position adds nothing, unless it marks completion or
        // a backward seek.
        return;
    }
    m_lastReportedPosition = position;
    m_lastReportTime = now;
    if (backwardSeek)
        m_usedBackwardSeekCount = record.count;
    if (!m_onProgress)
        return;
    const Micros duration = engine->duration();
    // An unknown duration is passed as none, not as zero.
    m_onProgress(m_scaffold.currentRequest(), position,
                 duration > Micros(0) ? std::optional<Micros>(duration) : std::nullopt, completed, backwardSeek);
}

void PlayerProgressReports::reportProgressNow(bool finished)
{
    PlaybackEngine* engine = m_scaffold.engine();
    if (!engine || m_scaffold.currentRequest().isLive)
        return;
    const Micros position = engine->position();
    // Completion comes from the caller, from the engine or from being near the end.
    const bool completed = finished || engine->isCompleted() || isPositionNearEnd(position);
    reportPlaybackProgress(position, completed, true);
}

void PlayerProgressReports::startOver()
{
    m_lastReportedPosition = Micros(0);
    m_lastReportTime.reset();
    // Seeks already made count as used, so an old one is not reported as new.
    m_usedBackwardSeekCount = backwardSeekRecordFor(m_scaffold.engine()).count;
}

} // namespace ostrel
