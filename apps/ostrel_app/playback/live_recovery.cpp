// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "playback/live_recovery.h"

namespace ostrel {

// Holds the rules for keeping a live stream going: how long to wait before a restart, whether the
// position jumped back, and how much time was lost. The classes read no clock; the caller passes
// in the time, which must come from one source for the differences to mean anything. Two plain
// text helpers follow them.
std::optional<Micros> LiveRestartLimiter::nextDelay(Micros now)
{
    // A refused call leaves m_lastRestart alone. Restarts at 0, 100 and 200 s use up the three,
    // 300 s is refused, and 320 s begins again with 250 ms.
    if (m_lastRestart && now - *m_lastRestart >= window)
        m_count = 0;
    if (m_count >= maxRestarts)
        return std::nullopt;
    ++m_count;
    m_lastRestart = now;
    if (m_count == 1)
        return Micros(250'000);
    // The second restart shifts by one for 2 s, the third by two for 4 s.
    return Micros(1'000'000LL << (m_count - 1));
}

void LiveDriftRecord::restart(Micros now)
{
    m_reference = now;
    m_lastPosition.reset();
}

std::optional<Micros> LiveDriftRecord::detect(Micros position, Micros now)
{
    const std::optional<Micros> previous = m_lastPosition;
    // Stored before the checks, so a position seen while settling is still the base of the next
    // comparison.
    m_lastPosition = position;
    if (!previous)
        return std::nullopt;
    if (m_reference && now - *m_reference < settleTime)
        return std::nullopt;
    const Micros rewind = *previous - position;
    // From 100 s back to 88 s is a rewind of 12 s; forward play gives a negative value and fails
    // the minimum.
    if (rewind < minRewind || rewind > maxRewind)
        return std::nullopt;
    if (m_lastRewind && now - *m_lastRewind < rewindSpacing)
        return std::nullopt;
    m_lastRewind = now;
    return rewind;
}

void LiveStallAccounting::reset()
{
    m_accumulated = Micros(0);
    m_stallStart.reset();
}

void LiveStallAccounting::playingChanged(bool playing, Micros now)
{
    if (playing) {
        if (m_stallStart)
            m_accumulated += now - *m_stallStart;
        m_stallStart.reset();
    } else if (!m_stallStart) {
        // A repeated "not playing" keeps the first start, so the stall is measured whole.
        m_stallStart = now;
    }
}

void LiveStallAccounting::addDrift(Micros drift)
{
    if (drift > Micros(0))
        m_accumulated += drift;
}

Micros LiveStallAccounting::total(Micros now) const
{
    return m_accumulated + (m_stallStart ? now - *m_stallStart : Micros(0));
}

std::optional<QString> hdrLabelFromTransfer(std::optional<QStringView> transfer)
{
    if (!transfer)
        return std::nullopt;
    const QString text = transfer->trimmed().toString().toLower();
    if (text.isEmpty())
        return std::nullopt;
    // "smpte2084" matches here, "arib-std-b67" below.
    if (text.contains(QLatin1String("pq")) || text.contains(QLatin1String("2084")))
        return QStringLiteral("HDR10");
    if (text.contains(QLatin1String("hlg")) || text.contains(QLatin1String("b67")))
        return QStringLiteral("HLG");
    return std::nullopt;
}

QString durationText(Micros value)
{
    const bool negative = value < Micros(0);
    qint64 us = negative ? -value.count() : value.count();
    const qint64 hours = us / 3'600'000'000LL;
    us %= 3'600'000'000LL;
    const qint64 minutes = us / 60'000'000LL;
    us %= 60'000'000LL;
    const qint64 seconds = us / 1'000'000LL;
    us %= 1'000'000LL;
    return QStringLiteral("%1%2:%3:%4.%5")
        .arg(negative ? QStringLiteral("-") : QString())
        .arg(hours)
        .arg(minutes, 2, 10, QLatin1Char('0'))
        .arg(seconds, 2, 10, QLatin1Char('0'))
        .arg(us, 6, 10, QLatin1Char('0'));
}

} // namespace ostrel
