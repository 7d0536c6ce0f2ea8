// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "sync/sync_time.h"

#include <QDateTime>
#include <QRegularExpression>

namespace ostrel {

// Converts between microsecond instants and ISO 8601 texts, always writing UTC. Writing appends
// the last three digits itself, and reading separates date, clock, fraction and zone with a
// pattern before joining them into one count.
QString formatSyncTime(Micros instant)
{
    const qint64 micros = instant.count();
    qint64 millis = micros / 1000;
    qint64 rest = micros % 1000;
    // Division truncates towards zero, so instants before 1970 need a borrow: -1 gives millis -1
    // and rest 999, which prints as 23:59:59.999999.
    if (rest < 0) {
        rest += 1000;
        millis -= 1;
    }
    const QDateTime time = QDateTime::fromMSecsSinceEpoch(millis, Qt::UTC);
    QString text = time.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
    // 5 µs ends in ".000005Z", whole milliseconds in three digits.
    if (rest != 0)
        text += QStringLiteral("%1").arg(rest, 3, 10, QLatin1Char('0'));
    return text + QLatin1Char('Z');
}

std::optional<Micros> parseSyncTime(const QString& text)
{
    // Qt reads at most milliseconds, so the fraction is taken apart by hand.
    static const QRegularExpression pattern(QStringLiteral(
        R"(^\s*(\d{4}-\d{2}-\d{2})[Tt ](\d{2}:\d{2}(?::\d{2})?)(?:[.,](\d+))?\s*(Z|z|[+-]\d{2}(?::?\d{2})?)?\s*$)"));
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch()) {
        // A bare date is a time too.
        const QDate date = QDate::fromString(text.trimmed(), Qt::ISODate);
        if (!date.isValid())
            return std::nullopt;
        return Micros(QDateTime(date, QTime(0, 0), Qt::UTC).toMSecsSinceEpoch() * 1000);
    }
    QString clock = match.captured(2);
    if (clock.size() == 5)
        clock += QStringLiteral(":00");
    const QDate date = QDate::fromString(match.captured(1), Qt::ISODate);
    const QTime time = QTime::fromString(clock, QStringLiteral("HH:mm:ss"));
    // The pattern checks only digit counts; a month 13 or an hour 25 is refused here.
    if (!date.isValid() || !time.isValid())
        return std::nullopt;

    // A text without a zone is read as UTC.
    qint64 offsetSeconds = 0;
    const QString zone = match.captured(4);
    if (!zone.isEmpty() && zone != u"Z" && zone != u"z") {
        QString digits = zone.mid(1);
        digits.remove(QLatin1Char(':'));
        const int hours = digits.left(2).toInt();
        const int minutes = digits.size() >= 4 ? digits.mid(2, 2).toInt() : 0;
        if (hours > 23 || minutes > 59)
            return std::nullopt;
        offsetSeconds = (hours * 3600 + minutes * 60) * (zone.front() == u'-' ? -1 : 1);
    }

    qint64 fractionMicros = 0;
    const QString fraction = match.captured(3);
    // Padded or cut to six digits: "5" becomes 500000, "1234567" becomes 123456.
    if (!fraction.isEmpty())
        fractionMicros =
            (fraction.left(6) + QString(6 - std::min<qsizetype>(6, fraction.size()), QLatin1Char('0'))).toLongLong();

    // The offset is subtracted to reach UTC: 12:00 at +02:00 is 10:00Z.
    const qint64 seconds = QDateTime(date, time, Qt::UTC).toSecsSinceEpoch() - offsetSeconds;
    return Micros(seconds * 1'000'000 + fractionMicros);
}

} // namespace ostrel
