// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include "clock/clock.h"
#include "core/app_error.h"

#include <QJsonObject>
#include <QString>

#include <optional>
#include <stdexcept>

namespace ostrel {

// The pair of tokens the makers' server issued to the signed-in account. Replaced whole,
// never edited. Holds secrets: never log or show any field but expiresAt.
struct SessionTokens {
    QString accessToken;
    QString refreshToken;
    QString tokenType = QStringLiteral("Bearer");
    Micros expiresAt{0}; // UTC, microseconds since the epoch

    friend bool operator==(const SessionTokens&, const SessionTokens&) = default;
};

// One successful refresh: the decoded answer (tokens and the account records callers read)
// and the new tokens, already adopted.
struct SessionRefreshResult {
    QJsonObject response;
    SessionTokens tokens;
};

// A member of a token answer of the wrong JSON type.
class SessionTokensTypeError : public DataFormatError {
public:
    using DataFormatError::DataFormatError;
};

// Keychain entries of the session, and their order (written and removed in this order).
inline const QString kSessionSecureService = QStringLiteral("app.ostrel.session");
inline const QString kSessionAccessTokenKey = QStringLiteral("session.accessToken");
inline const QString kSessionRefreshTokenKey = QStringLiteral("session.refreshToken");
inline const QString kSessionTokenTypeKey = QStringLiteral("session.tokenType");
inline const QString kSessionExpiresAtKey = QStringLiteral("session.expiresAt");

// The "tokens" object of a server answer (refresh, sign-in, sign-up, device approval):
// absent or null texts read "" (type "Bearer"), an absent or null "expires_in" 900 seconds
// from now; a member of the wrong type throws SessionTokensTypeError.
SessionTokens parseSessionTokens(const QJsonObject& tokens, const Clock& clock = Clock::system());

// The four stored texts, in key order. None unless all four are present and the expiry reads
// as an ISO-8601 date-time (converted to UTC); empty texts count as present.
std::optional<SessionTokens> sessionTokensFromStored(const std::optional<QString>& accessToken,
                                                     const std::optional<QString>& refreshToken,
                                                     const std::optional<QString>& tokenType,
                                                     const std::optional<QString>& expiresAt);

// expiresAt as ISO-8601 in UTC with microseconds ("2026-01-02T03:04:05.000006Z"), so that a
// stored session reads back the same instant.
QString sessionExpiryText(Micros expiresAt);
// An ISO-8601 date-time (offset or "Z"; none means local time) as UTC microseconds.
std::optional<Micros> parseSessionExpiryText(const QString& text);

} // namespace ostrel
