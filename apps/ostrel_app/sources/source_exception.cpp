// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "sources/source_exception.h"

#include "core/redaction.h"

#include <QDateTime>
#include <QLocale>

namespace ostrel {

namespace {

// Builds the codes and texts that the source exceptions carry, and turns a Retry-After value into
// a wait in milliseconds. The specific exceptions choose a code and pass it with their message to
// SourceException, which also forms the combined text for AppError. parseRetryAfter stands apart
// from them and reads either a number of seconds or an HTTP date.
std::string sourceExceptionText(const QString& code, const QString& message)
{
    return (QStringLiteral("SourceException(") + code + QStringLiteral("): ") + message).toStdString();
}

QString httpStatusMessage(int status, const QUrl& address)
{
    QString message = QStringLiteral("HTTP %1").arg(status);
    if (!address.isEmpty())
        message += QStringLiteral(" for ") + redactUrlParts(address);
    return message;
}

} // namespace

SourceException::SourceException(QString code, QString message)
    : AppError(code, message, sourceExceptionText(code, message))
{
}

SourceHttpStatusException::SourceHttpStatusException(int status, const QUrl& address, std::optional<Millis> retryAfter)
    : SourceException(QStringLiteral("HTTP_%1").arg(status), httpStatusMessage(status, address))
    , m_status(status)
    , m_retryAfter(retryAfter)
{
}

SourceConfigException::SourceConfigException(QString message)
    : SourceException(QStringLiteral("INVALID_SOURCE"), std::move(message))
{
}

SourceInvalidResponseException::SourceInvalidResponseException(QString message)
    : SourceException(QStringLiteral("INVALID_RESPONSE"), std::move(message))
{
}

SourcePayloadTooLargeException::SourcePayloadTooLargeException(QString message)
    : SourceException(QStringLiteral("PAYLOAD_TOO_LARGE"), std::move(message))
{
}

std::optional<Millis> parseRetryAfter(QByteArrayView value, Micros now)
{
    const QString text = QString::fromLatin1(value.data(), value.size()).trimmed();
    if (text.isEmpty())
        return std::nullopt;
    bool isNumber = !text.isEmpty();
    // Only ASCII digits count, so "-5" is tried as a date, fails there and gives no wait.
    for (QChar c : text)
        isNumber = isNumber && c >= u'0' && c <= u'9';
    if (isNumber) {
        bool ok = false;
        const qint64 seconds = text.toLongLong(&ok);
        // Past a day the number is no real wait; it is cut there.
        constexpr qint64 kLongest = 24 * 3600;
        // "120" gives 120000 ms and "100000" gives 86400000 ms. Digits too many for a qint64 give
        // that same limit.
        return Millis(ok ? std::min(seconds, kLongest) * 1000 : kLongest * 1000);
    }
    // "Sun, 06 Nov 1994 08:49:37 GMT"
    const QDateTime when = QLocale::c().toDateTime(text, QStringLiteral("ddd, dd MMM yyyy HH:mm:ss 'GMT'"));
    if (!when.isValid())
        return std::nullopt;
    // The pattern matches GMT as plain text, so the parsed time is taken as local. setTimeSpec
    // relabels the same clock reading as UTC without shifting it.
    QDateTime utc = when;
    utc.setTimeSpec(Qt::UTC);
    const qint64 waitMs = utc.toMSecsSinceEpoch() - now.count() / 1000;
    // A date already past gives a wait of 0, which differs from no value.
    return Millis(std::max<qint64>(waitMs, 0));
}

} // namespace ostrel
