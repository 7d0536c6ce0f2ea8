// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "http/http_exception.h"

namespace ostrel {

// There is no default case, so a compiler that warns about unhandled enumerators can point out a
// kind added to HttpErrorKind without a name here. The final return is reached just by a value
// outside the enum, such as a cast integer.
const char* httpErrorKindName(HttpErrorKind kind)
{
    switch (kind) {
    case HttpErrorKind::timeout:
        return "timeout";
    case HttpErrorKind::inactivity:
        return "inactivity";
    case HttpErrorKind::refused:
        return "refused";
    case HttpErrorKind::hostNotFound:
        return "hostNotFound";
    case HttpErrorKind::unreachable:
        return "unreachable";
    case HttpErrorKind::tls:
        return "tls";
    case HttpErrorKind::tooLarge:
        return "tooLarge";
    case HttpErrorKind::cancelled:
        return "cancelled";
    case HttpErrorKind::badScheme:
        return "badScheme";
    case HttpErrorKind::tooManyRedirects:
        return "tooManyRedirects";
    case HttpErrorKind::network:
        return "network";
    case HttpErrorKind::httpStatus:
        return "httpStatus";
    }
    return "unknown";
}

QByteArray headerValue(const HttpHeaders& headers, const QByteArray& name)
{
    // Headers are tried in list order, so with two Set-Cookie entries the first one wins. A header
    // sent with an empty value gives the same result as an absent one.
    for (const auto& [key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}

HttpException::HttpException(HttpErrorKind kind, QString message, QUrl url)
    : m_kind(kind)
    , m_message(std::move(message))
    , m_url(std::move(url))
{
    // Built from m_message because the parameter has already been moved from. The text is stored,
    // since what() hands out a pointer into it, and the URL stays out of it.
    m_what = std::string(httpErrorKindName(kind)) + ": " + m_message.toStdString();
}

HttpException::HttpException(int status, QByteArray bodyPrefix, HttpHeaders headers, QUrl url)
    : m_kind(HttpErrorKind::httpStatus)
    , m_message(QStringLiteral("HTTP status %1").arg(status))
    , m_url(std::move(url))
    , m_status(status)
    , m_bodyPrefix(std::move(bodyPrefix))
    , m_headers(std::move(headers))
{
    // A shorter prefix is left as it is; 5000 bytes become 4096.
    m_bodyPrefix.truncate(bodyPrefixLimit);
    m_what = "httpStatus: " + m_message.toStdString();
}

QByteArray HttpException::header(const QByteArray& name) const { return headerValue(m_headers, name); }

} // namespace ostrel
