// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "core/app_wide_state.h"

#include "preferences/preferences.h"

#include <QDateTime>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTimeZone>

namespace ostrel {

namespace {

// Supplies an installation's visitor id from two stored texts, the id and its creation time. Each
// request reads both, and unless both pass their checks a fresh pair is written and the new id
// returned. The helpers here parse and write those texts, so the format isoUtc writes must stay
// one that storedTime reads.
bool usableId(const std::optional<QString>& id)
{
    static const QRegularExpression pattern(QStringLiteral("^[0-9a-f]{16}$"));
    return id && pattern.match(*id).hasMatch();
}

std::optional<Micros> storedTime(const std::optional<QString>& text)
{
    if (!text)
        return std::nullopt;
    const QDateTime time = QDateTime::fromString(*text, Qt::ISODateWithMs);
    if (!time.isValid())
        return std::nullopt;
    // Milliseconds to microseconds, the unit of the clock's instants.
    return Micros(time.toUTC().toMSecsSinceEpoch() * 1000);
}

QString isoUtc(Micros instant)
{
    // Drops the part below a millisecond: 1,234,567 µs is stored as 1.234 s, so an id read back at
    // once is not taken for one from the future.
    return QDateTime::fromMSecsSinceEpoch(instant.count() / 1000, Qt::UTC).toString(Qt::ISODateWithMs);
}

} // namespace

// The zero padding keeps small values at the length usableId demands: 255 becomes
// "00000000000000ff".
QString newAnalyticsVisitorId(quint64 bytes) { return QStringLiteral("%1").arg(bytes, 16, 16, QLatin1Char('0')); }

AnalyticsVisitorIdStore::AnalyticsVisitorIdStore(Preferences& preferences, Clock& clock,
                                                 std::function<quint64()> random)
    : m_preferences(preferences)
    , m_clock(clock)
    , m_random(random ? std::move(random) : [] { return QRandomGenerator::system()->generate64(); })
{
}

QCoro::Task<QString> AnalyticsVisitorIdStore::ensureAnalyticsVisitorId()
{
    QString id = loadOrCreate();
    co_return id;
}

QString AnalyticsVisitorIdStore::loadOrCreate()
{
    const Micros now = m_clock.now();
    const std::optional<QString> stored = m_preferences.readText(kIdKey);
    const std::optional<Micros> createdAt = storedTime(m_preferences.readText(kCreatedAtKey));
    // The age limit is exclusive: at exactly 395 days the id is replaced.
    if (usableId(stored) && createdAt && *createdAt <= now && now - *createdAt < kMaxAge)
        return *stored;
    const QString id = newAnalyticsVisitorId(m_random());
    m_preferences.setText(kIdKey, id);
    m_preferences.setText(kCreatedAtKey, isoUtc(now));
    return id;
}

} // namespace ostrel
