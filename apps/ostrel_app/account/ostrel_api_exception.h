// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include "core/app_error.h"
#include "http/http_client.h"

#include <QJsonObject>
#include <QString>

#include <optional>
#include <stdexcept>

namespace ostrel {

// A failure of the makers' server: an upper-case code ("UNAUTHENTICATED", "HTTP_503", ...), a
// message, the HTTP status when an answer was involved, and the error object's details.
class OstrelApiException : public AppError {
public:
    OstrelApiException(QString code, QString message, std::optional<int> status = std::nullopt,
                       std::optional<QJsonObject> details = std::nullopt);

    std::optional<int> status() const { return m_status; }
    const std::optional<QJsonObject>& details() const { return m_details; }

    // "OstrelApiException(<code>, <message>)", also what what() answers.
    QString text() const;

private:
    std::optional<int> m_status;
    std::optional<QJsonObject> m_details;
};

// A body that is not JSON at all.
class ApiJsonFormatError : public DataFormatError {
public:
    using DataFormatError::DataFormatError;
};

// Longest error message taken from a body that is not an error object (an HTML error page of a
// proxy can be large); a longer text is cut and ends with "…".
inline constexpr qsizetype kApiErrorTextLimit = 1000;

// The body as text, decoded with the charset its content type names (UTF-8 otherwise).
QString apiBodyText(const HttpResponse& response);

// The response when its status is 200..299, else throws mapApiError of it.
HttpResponse checkApiStatus(HttpResponse response);

// The error of a non-2xx answer: from a body {"error": {"code", "message", "details"}}, else
// "HTTP_<status>" with the body text (or "Request failed" for an empty body).
OstrelApiException mapApiError(const HttpResponse& response);

// A 2xx answer as an object: an empty (or blank) body is {}; another JSON value throws
// INVALID_RESPONSE "Expected JSON object"; a body that is not JSON throws ApiJsonFormatError.
QJsonObject decodeApiJson(const HttpResponse& response);

// A JSON value as the error fields write it: texts as they are, whole numbers without a
// fraction, other values as compact JSON.
QString apiJsonText(const QJsonValue& value);

} // namespace ostrel
