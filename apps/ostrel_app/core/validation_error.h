// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include "core/app_error.h"

#include <QString>

#include <optional>

namespace ostrel {

// A value the user or a caller gave that the app refuses before sending anything. The account,
// live and playback layers raise the kinds below; userErrorText gives each its own words.
class ValidationError : public AppError {
public:
    explicit ValidationError(const QString& message)
        : AppError(QStringLiteral("VALIDATION_ERROR"), message)
    {
    }
};

// "code must be 6 digits"
class InvalidCodeError : public ValidationError {
public:
    using ValidationError::ValidationError;
};

// "position is negative"
class InvalidPositionError : public ValidationError {
public:
    using ValidationError::ValidationError;
};

// "<label> is empty"
class EmptyValueError : public ValidationError {
public:
    using ValidationError::ValidationError;
};

// "pin must be 4 digits"
class InvalidPinError : public ValidationError {
public:
    using ValidationError::ValidationError;
};

// "profile name is empty", "profile name exceeds 32 characters", "profile name contains invalid characters"
class InvalidProfileNameError : public ValidationError {
public:
    using ValidationError::ValidationError;
};

// "password must be at least 8 characters"
class WeakPasswordError : public ValidationError {
public:
    using ValidationError::ValidationError;
};

// "email is empty", "invalid email"
class InvalidEmailError : public ValidationError {
public:
    using ValidationError::ValidationError;
};

// The account already plays on another device: the lease start answered "PLAYBACK_CONFLICT".
class PlaybackConflictError : public ValidationError {
public:
    PlaybackConflictError(const QString& message, std::optional<QString> deviceName = std::nullopt,
                          std::optional<QString> profileName = std::nullopt)
        : ValidationError(message)
        , m_deviceName(std::move(deviceName))
        , m_profileName(std::move(profileName))
    {
    }
    const std::optional<QString>& deviceName() const { return m_deviceName; }
    const std::optional<QString>& profileName() const { return m_profileName; }

private:
    std::optional<QString> m_deviceName;
    std::optional<QString> m_profileName;
};

} // namespace ostrel
