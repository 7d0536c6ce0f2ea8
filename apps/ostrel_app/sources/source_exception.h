// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include "clock/clock.h"
#include "core/app_error.h"

#include <QByteArrayView>
#include <QString>
#include <QUrl>

#include <optional>
#include <stdexcept>

namespace ostrel {

// The failure of a source: a short upper-case code and a message. Its text form (what()) is
// "SourceException(<code>): <message>".
class SourceException : public AppError {
public:
    SourceException(QString code, QString message);
};

// A source answered outside 200..299: code "HTTP_<status>", message "HTTP <status>", followed
// by " for <address>" (credentials and foreign query parameters removed) when the address is known.
class SourceHttpStatusException : public SourceException {
public:
    SourceHttpStatusException(int status, const QUrl& address = {}, std::optional<Millis> retryAfter = std::nullopt);

    int status() const { return m_status; }
    // How long the source asked us to wait (its Retry-After header), when it said.
    std::optional<Millis> retryAfter() const { return m_retryAfter; }

private:
    int m_status;
    std::optional<Millis> m_retryAfter;
};

// The source lacks what is needed to reach it.
class SourceConfigException : public SourceException {
public:
    explicit SourceConfigException(QString message);
};

// The source answered something that is not what its protocol says.
class SourceInvalidResponseException : public SourceException {
public:
    explicit SourceInvalidResponseException(QString message);
};

// The source's answer is over the size we can handle.
class SourcePayloadTooLargeException : public SourceException {
public:
    explicit SourcePayloadTooLargeException(QString message);
};

// A Retry-After value: whole seconds, or an HTTP date (a date in the past gives zero); none for
// anything else.
std::optional<Millis> parseRetryAfter(QByteArrayView value, Micros now);

} // namespace ostrel
