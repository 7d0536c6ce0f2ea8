// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>

#include <exception>
#include <string>

namespace ostrel {

using HttpHeaders = QList<QPair<QByteArray, QByteArray>>;

enum class HttpErrorKind {
    timeout, // the total deadline passed
    inactivity, // nothing moved for the inactivity time
    refused, // the host refused the connection
    hostNotFound, // the host name did not resolve
    unreachable, // the network is down
    tls, // the TLS handshake failed (certificate, protocol)
    tooLarge, // the body passed the size limit (announced or received)
    cancelled, // cancelled by the caller (token, stream handle, client gone)
    badScheme, // not an http or https address, or a redirect to one
    tooManyRedirects, // more redirects than allowed
    network, // any other transport failure (connection closed mid-body, corrupt gzip)
    httpStatus, // the server answered with a non-2xx status
};

// "timeout", "tooLarge", ...: stable names for logs and tests.
const char* httpErrorKindName(HttpErrorKind kind);

// A failed request. what() never contains the address (Xtream addresses carry credentials in
// their path); url() has it for callers that redact it themselves.
class HttpException : public std::exception {
public:
    // Longest body prefix kept for an HTTP error status.
    static constexpr qsizetype bodyPrefixLimit = 4096;

    HttpException(HttpErrorKind kind, QString message, QUrl url = {});
    // An HTTP error status: `bodyPrefix` is cut to bodyPrefixLimit.
    HttpException(int status, QByteArray bodyPrefix, HttpHeaders headers, QUrl url);

    HttpErrorKind kind() const { return m_kind; }
    QString message() const { return m_message; }
    const QUrl& url() const { return m_url; }
    // For httpStatus: the status, the first bytes of the (decoded) body and the headers; else 0/empty.
    int status() const { return m_status; }
    const QByteArray& bodyPrefix() const { return m_bodyPrefix; }
    const HttpHeaders& headers() const { return m_headers; }
    QByteArray header(const QByteArray& name) const;

    const char* what() const noexcept override { return m_what.c_str(); }

private:
    HttpErrorKind m_kind;
    QString m_message;
    QUrl m_url;
    int m_status = 0;
    QByteArray m_bodyPrefix;
    HttpHeaders m_headers;
    std::string m_what;
};

// First value of a header by case-insensitive name; empty when absent.
QByteArray headerValue(const HttpHeaders& headers, const QByteArray& name);

} // namespace ostrel
