// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "account/session_tokens.h"

#include <QDateTime>
#include <QJsonValue>
#include <QRegularExpression>
#include <QTimeZone>

#include <algorithm>
#include <cmath>
#include <limits>

namespace ostrel {

namespace {

// Turns a server's token answer or four stored texts into SessionTokens, and an expiry instant
// into text and back. In an answer, absent or null members take a fallback while a wrong type
// throws; stored texts that are missing or have an unreadable expiry give none instead.
// sessionExpiryText() and parseSessionExpiryText() are a pair: a change to the format of one must
// be matched in the other, or stored sessions stop reading back.
QString textMember(const QJsonObject& tokens, const QString& name, const QString& fallback)
{
    const QJsonValue value = tokens.value(name);
    if (value.isUndefined() || value.isNull())
        return fallback;
    if (!value.isString())
        throw SessionTokensTypeError("token answer: \"" + name.toStdString() + "\" is not a text");
    return value.toString();
}

qint64 secondsMember(const QJsonObject& tokens, const QString& name, qint64 fallback)
{
    const QJsonValue value = tokens.value(name);
    if (value.isUndefined() || value.isNull())
        return fallback;
    if (!value.isDouble())
        throw SessionTokensTypeError("token answer: \"" + name.toStdString() + "\" is not a number");
    // Whole seconds, towards zero; absurd values are held to ten years either way.
    constexpr double limit = 10.0 * 366 * 24 * 3600;
    const double seconds = value.toDouble();
    // Tested before the clamp, which would let a NaN through. The clamp in turn must come before
    // the cast, since a double outside the range of qint64 has no defined conversion. So 899.9
    // gives 899 and 1e12 gives 316224000.
    if (!std::isfinite(seconds))
        throw SessionTokensTypeError("token answer: \"" + name.toStdString() + "\" is not a finite number");
    return qint64(std::trunc(std::clamp(seconds, -limit, limit)));
}

} // namespace

SessionTokens parseSessionTokens(const QJsonObject& tokens, const Clock& clock)
{
    SessionTokens parsed;
    parsed.accessToken = textMember(tokens, QStringLiteral("access_token"), QString());
    parsed.refreshToken = textMember(tokens, QStringLiteral("refresh_token"), QString());
    parsed.tokenType = textMember(tokens, QStringLiteral("token_type"), QStringLiteral("Bearer"));
    const qint64 expiresIn = secondsMember(tokens, QStringLiteral("expires_in"), 900);
    // The lifetime becomes an instant on the given clock: 900 read at 12:00:00 expires at
    // 12:15:00. A negative lifetime is kept and gives an instant in the past.
    parsed.expiresAt = clock.now() + std::chrono::seconds(expiresIn);
    return parsed;
}

std::optional<SessionTokens> sessionTokensFromStored(const std::optional<QString>& accessToken,
                                                     const std::optional<QString>& refreshToken,
                                                     const std::optional<QString>& tokenType,
                                                     const std::optional<QString>& expiresAt)
{
    if (!accessToken || !refreshToken || !tokenType || !expiresAt)
        return std::nullopt;
    const std::optional<Micros> expiry = parseSessionExpiryText(*expiresAt);
    if (!expiry)
        return std::nullopt;
    return SessionTokens{*accessToken, *refreshToken, *tokenType, *expiry};
}

QString sessionExpiryText(Micros expiresAt)
{
    const qint64 micros = expiresAt.count();
    // Floor division, so instants before the epoch keep a fraction in 0..999999.
    qint64 seconds = micros / 1'000'000;
    qint64 fraction = micros % 1'000'000;
    // C++ division rounds towards zero: -1 µs gives 0 s and a fraction of -1, corrected to -1 s
    // and 999999, so the text is 1969-12-31T23:59:59.999999Z.
    if (fraction < 0) {
        fraction += 1'000'000;
        --seconds;
    }
    const QDateTime moment = QDateTime::fromSecsSinceEpoch(seconds, QTimeZone::utc());
    return moment.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")) + QLatin1Char('.') +
           QStringLiteral("%1").arg(fraction, 6, 10, QLatin1Char('0')) + QLatin1Char('Z');
}

std::optional<Micros> parseSessionExpiryText(const QString& text)
{
    static const QRegularExpression form(
        QStringLiteral(R"(^(\d{4}-\d{2}-\d{2}[T ]\d{2}:\d{2}(?::\d{2})?)(?:[.,](\d+))?(Z|[+-]\d{2}(?::?\d{2})?)?$)"));
    const QRegularExpressionMatch match = form.match(text.trimmed());
    if (!match.hasMatch())
        return std::nullopt;
    QString base = match.captured(1);
    base.replace(QLatin1Char(' '), QLatin1Char('T'));
    const QString zone = match.captured(3);
    // The fraction is left out here and added back below, because QDateTime keeps only
    // milliseconds.
    const QDateTime moment = QDateTime::fromString(base + zone, Qt::ISODate);
    if (!moment.isValid())
        return std::nullopt;
    qint64 fractionMicros = 0;
    const QString digits = match.captured(2);
    // Padded or cut to six digits, not rounded: "5" gives 500000 and "1234567" gives 123456.
    if (!digits.isEmpty())
        fractionMicros = digits.left(6).leftJustified(6, QLatin1Char('0')).toLongLong();
    return Micros(moment.toUTC().toSecsSinceEpoch() * 1'000'000 + fractionMicros);
}

} // namespace ostrel
