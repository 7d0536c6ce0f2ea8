// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "account/account_records.h"

#include "sync/sync_time.h"

#include <QDateTime>

#include <cmath>

namespace ostrel {

namespace {

// Turns JSON objects into account structs. The member readers treat an absent and a null member
// alike and hand back a fallback or nothing, while a value of another type goes to wrongType,
// whose exception ends the whole parse with no partial struct returned. The parse functions build
// on these readers, except for the flags and the nested user, which they test on the raw value.
// Nothing here keeps state between calls.
[[noreturn]] void wrongType(const QString& key, const char* expected)
{
    throw DataFormatError(QStringLiteral("the member \"%1\" is not %2").arg(key, QLatin1String(expected)));
}

} // namespace

// With the default fallback an absent text and an empty one look alike to the caller;
// jsonOptionalText keeps them apart.
QString jsonTextMember(const QJsonObject& json, const QString& key, const QString& fallback)
{
    const QJsonValue value = json.value(key);
    if (value.isUndefined() || value.isNull())
        return fallback;
    if (!value.isString())
        wrongType(key, "a text");
    return value.toString();
}

std::optional<QString> jsonOptionalText(const QJsonObject& json, const QString& key)
{
    const QJsonValue value = json.value(key);
    if (value.isUndefined() || value.isNull())
        return std::nullopt;
    if (!value.isString())
        wrongType(key, "a text");
    return value.toString();
}

std::optional<qint64> jsonWholeNumber(const QJsonObject& json, const QString& key)
{
    const QJsonValue value = json.value(key);
    if (value.isUndefined() || value.isNull())
        return std::nullopt;
    if (!value.isDouble())
        wrongType(key, "a number");
    const double number = value.toDouble();
    if (!std::isfinite(number))
        wrongType(key, "a finite number");
    // Cuts the fraction toward zero: 3.9 gives 3 and -3.9 gives -3.
    return qint64(std::trunc(number));
}

std::optional<QJsonObject> jsonObjectMember(const QJsonObject& json, const QString& key)
{
    const QJsonValue value = json.value(key);
    if (value.isUndefined() || value.isNull())
        return std::nullopt;
    if (!value.isObject())
        wrongType(key, "an object");
    return value.toObject();
}

AccountUser parseAccountUser(const QJsonObject& json)
{
    AccountUser user;
    user.id = jsonTextMember(json, QStringLiteral("id"));
    user.email = jsonTextMember(json, QStringLiteral("email"));
    // Compared with JSON true instead of read by type, so 1 or the text "true" counts as not
    // verified and does not throw.
    user.emailVerified = json.value(QStringLiteral("email_verified")) == QJsonValue(true);
    const QString created = jsonTextMember(json, QStringLiteral("created_at"));
    const QDateTime parsed = QDateTime::fromString(created, Qt::ISODateWithMs);
    // Qt gives milliseconds and Micros counts microseconds: 1.5 seconds after the epoch is 1500
    // ms, stored as 1500000.
    user.createdAt = parsed.isValid() ? Micros(parsed.toMSecsSinceEpoch() * 1000) : Micros(0);
    return user;
}

AccountSession accountSessionFromResponse(const QJsonObject& answer)
{
    const QJsonValue user = answer.value(QStringLiteral("user"));
    if (!user.isObject())
        throw DataFormatError(QStringLiteral("the answer has no user object"));
    return AccountSession{parseAccountUser(user.toObject()), false, false};
}

AccountSettings parseAccountSettings(const QJsonObject& json)
{
    AccountSettings settings;
    settings.limitPlaybackToOneDevice =
        json.value(QStringLiteral("limit_playback_to_one_device_at_a_time")) == QJsonValue(true);
    return settings;
}

AccountProfile parseProfileJson(const QJsonObject& json)
{
    AccountProfile profile;
    profile.id = jsonTextMember(json, QStringLiteral("id"));
    profile.name = jsonTextMember(json, QStringLiteral("name"));
    // The struct's own initial value serves as the fallback, so a new default key needs a change
    // in AccountProfile and not here.
    profile.avatarKey = jsonTextMember(json, QStringLiteral("avatar_key"), profile.avatarKey);
    profile.isProtected = json.value(QStringLiteral("is_protected")) == QJsonValue(true);
    profile.isDefault = json.value(QStringLiteral("is_default")) == QJsonValue(true);
    if (const std::optional<QString> selected = jsonOptionalText(json, QStringLiteral("last_selected_at")))
        profile.lastSelectedAt = parseSyncTime(*selected);
    return profile;
}

} // namespace ostrel
