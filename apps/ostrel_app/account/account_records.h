// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

// The account as the makers' server describes it in its answers. Readers are lenient in one
// way only: absent or null members take their defaults; a member of the wrong JSON type fails
// the whole read with a DataFormatError.

#include "account/account_profile.h"
#include "account/account_session.h"
#include "core/app_error.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <optional>

namespace ostrel {

struct AccountSettings {
    bool limitPlaybackToOneDevice = false;
    friend bool operator==(const AccountSettings&, const AccountSettings&) = default;
};

// "id", "email", "email_verified" (true only for JSON true) and "created_at" (ISO-8601; the
// epoch when absent, empty or not a date-time).
AccountUser parseAccountUser(const QJsonObject& json);
// The online session of a sign-in, sign-up, refresh or device approval answer: its "user" must
// be an object.
AccountSession accountSessionFromResponse(const QJsonObject& answer);
AccountSettings parseAccountSettings(const QJsonObject& json);
// "id", "name", "avatar_key" ("profile_red" when absent), "is_protected" and "is_default" (true
// only for JSON true), "last_selected_at" (none when not a date-time); a text member of another
// JSON type fails the read.
AccountProfile parseProfileJson(const QJsonObject& json);

// Members read with their defaults; the wrong JSON type throws DataFormatError.
QString jsonTextMember(const QJsonObject& json, const QString& key, const QString& fallback = QString());
std::optional<QString> jsonOptionalText(const QJsonObject& json, const QString& key);
// A JSON number made whole; none when absent or null.
std::optional<qint64> jsonWholeNumber(const QJsonObject& json, const QString& key);
// An object member; none when absent or null, DataFormatError for another type.
std::optional<QJsonObject> jsonObjectMember(const QJsonObject& json, const QString& key);

} // namespace ostrel
