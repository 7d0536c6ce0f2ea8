// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include "clock/clock.h"
#include "model/playback_request.h"

#include <QObject>

#include <functional>
#include <optional>

namespace ostrel {

class PlayerScaffoldState;

// Where the watch progress of on-demand media goes: the request, the position, the duration
// (none while the engine knows none), whether it counts as finished and whether the viewer just
// jumped back.
using PlayerProgressCallback = std::function<void(const PlaybackRequest&, Micros position,
                                                  std::optional<Micros> duration, bool completed, bool backwardSeek)>;

// Turns the engine's many position reports into progress reports: at most every 12 s while
// playing, at once after the viewer jumped back, when the app loses the viewer and when the
// player goes. Live media and opens being prepared report nothing.
class PlayerProgressReports : public QObject {
    Q_OBJECT

public:
    static constexpr std::chrono::seconds reportInterval{12};

    PlayerProgressReports(PlayerScaffoldState& scaffold, Clock& clock, PlayerProgressCallback onProgress,
                          QObject* parent = nullptr);

    void reportPlaybackProgress(Micros position, bool completed = false, bool immediate = false);
    // The engine's position at once; finished marks it watched whatever the position.
    void reportProgressNow(bool finished = false);
    bool isPositionNearEnd(Micros position) const;
    // Another episode starts: the next report is its first.
    void startOver();

    Micros lastReportedPosition() const { return m_lastReportedPosition; }

private:
    PlayerScaffoldState& m_scaffold;
    Clock& m_clock;
    PlayerProgressCallback m_onProgress;
    Micros m_lastReportedPosition{0};
    std::optional<Micros> m_lastReportTime;
    int m_usedBackwardSeekCount = 0;
};

} // namespace ostrel
