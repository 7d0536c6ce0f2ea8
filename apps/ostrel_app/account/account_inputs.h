// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

// What the user types into the account and profile forms, as values that exist only once
// checked. Each check throws its own ValidationError kind (core/validation_error.h) with an
// English message the screens never show as such; the try forms answer none for that kind.

#include "core/core_enums.h"
#include "core/validation_error.h"

#include <QString>

#include <optional>

namespace ostrel {

// Trimmed and lower-cased; "email is empty", "invalid email".
class EmailAddress {
public:
    explicit EmailAddress(const QString& text);
    const QString& value() const { return m_value; }
    friend bool operator==(const EmailAddress&, const EmailAddress&) = default;

private:
    QString m_value;
};

// As typed, at least 8 code points; "password must be at least 8 characters".
class NewPassword {
public:
    explicit NewPassword(const QString& text);
    const QString& value() const { return m_value; }
    friend bool operator==(const NewPassword&, const NewPassword&) = default;

private:
    QString m_value;
};

// Six ASCII digits once trimmed; "code must be 6 digits".
class ResetCode {
public:
    explicit ResetCode(const QString& text);
    const QString& value() const { return m_value; }
    friend bool operator==(const ResetCode&, const ResetCode&) = default;

private:
    QString m_value;
};

// Trimmed, 1 to 32 UTF-16 units, none of < > / \ |.
class ProfileName {
public:
    explicit ProfileName(const QString& text);
    const QString& value() const { return m_value; }
    friend bool operator==(const ProfileName&, const ProfileName&) = default;

private:
    QString m_value;
};

// Exactly four ASCII digits, not trimmed; "pin must be 4 digits".
class ProfilePin {
public:
    explicit ProfilePin(const QString& text);
    const QString& value() const { return m_value; }
    friend bool operator==(const ProfilePin&, const ProfilePin&) = default;

private:
    QString m_value;
};

// A trimmed id that is not empty; "<label> is empty".
class ProfileId {
public:
    explicit ProfileId(const QString& text, const QString& label = QStringLiteral("profile id"));
    const QString& value() const { return m_value; }
    friend bool operator==(const ProfileId&, const ProfileId&) = default;

private:
    QString m_value;
};

// The text trimmed; throws EmptyValueError "<label> is empty" when nothing is left.
QString requireNonEmptyText(const QString& text, const QString& label);

std::optional<EmailAddress> tryEmailAddress(const QString& text);
std::optional<NewPassword> tryNewPassword(const QString& text);
std::optional<ResetCode> tryResetCode(const QString& text);
std::optional<ProfilePin> tryProfilePin(const QString& text);
std::optional<ProfileName> tryProfileName(const QString& text);

// The e-mail forms' own tests: "^[^\s@]+@[^\s@]+\.[^\s@]+$" as a whole, and more than 7 code
// points (a character outside the basic plane, or a lone surrogate, counts once).
bool isLooseEmail(const QString& text);
bool isLongEnoughPassword(const QString& text);
qsizetype codePointCount(const QString& text);

// "Ostrel " and the platform's display name ("Ostrel Linux", "Ostrel Android TV"): the name a
// sign-in gives the server for this device.
QString deviceDisplayName(std::optional<AppSurface> surface, const std::optional<QString>& platformKey);
// The device name of the e-mail forms, from the form factor and platform the user agent uses.
QString currentDeviceName();

} // namespace ostrel
