// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include <QString>
#include <QStringView>

#include <chrono>
#include <optional>

namespace ostrel {

using Micros = std::chrono::microseconds;

// At most three live restarts spaced less than 120 s apart: 250 ms, then 2 s, then 4 s. The
// window counts from the latest restart, and opens do not reset it.
class LiveRestartLimiter {
public:
    static constexpr int maxRestarts = 3;
    static constexpr Micros window{120'000'000};

    // The delay of the next restart at `now`, or none when the restarts are used up.
    std::optional<Micros> nextDelay(Micros now);
    int count() const { return m_count; }

private:
    int m_count = 0;
    std::optional<Micros> m_lastRestart;
};

// Backward jumps of a live position between 1 s and 90 s, ignored during the first 5 s after an
// open and within 8 s of the last one found: a server replaying seconds after a reconnect.
class LiveDriftRecord {
public:
    static constexpr Micros minRewind{1'000'000};
    static constexpr Micros maxRewind{90'000'000};
    static constexpr Micros settleTime{5'000'000};
    static constexpr Micros rewindSpacing{8'000'000};

    // At each open: the reference time becomes now and the last position is forgotten.
    void restart(Micros now);
    // The rewind the position shows, if any.
    std::optional<Micros> detect(Micros position, Micros now);

private:
    std::optional<Micros> m_reference;
    std::optional<Micros> m_lastPosition;
    std::optional<Micros> m_lastRewind;
};

// Time a live stream spent not playing since its open (plus unskipped rewinds): from 15 s on,
// the viewer is behind the live edge.
class LiveStallAccounting {
public:
    static constexpr Micros threshold{15'000'000};

    void reset();
    // The playing flag changed at `now`.
    void playingChanged(bool playing, Micros now);
    void addDrift(Micros drift);
    Micros total(Micros now) const;
    bool isBehind(Micros now) const { return total(now) > threshold - Micros(1); }
    bool isStalled() const { return m_stallStart.has_value(); }

private:
    Micros m_accumulated{0};
    std::optional<Micros> m_stallStart;
};

// "HDR10" for PQ, "HLG" for HLG, from the transfer function text of the video; none otherwise.
std::optional<QString> hdrLabelFromTransfer(std::optional<QStringView> transfer);

// "h:mm:ss.ffffff", as in "0:00:12.500000".
QString durationText(Micros value);

} // namespace ostrel
