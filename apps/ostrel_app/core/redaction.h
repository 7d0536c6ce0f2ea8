// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>
#include <QUrl>
#include <QVariant>
#include <QVariantMap>

#include <exception>

namespace ostrel {

// Replacement texts. They are ours, never a reporting service's, so scrubbed reports read the
// same whatever service receives them.
inline const QString kMaskedCredential = QStringLiteral("***");
inline const QString kMaskedToken = QStringLiteral("[Filtered]");
inline const QString kMaskedBearer = QStringLiteral("Bearer [Filtered]");
inline const QString kMaskedEmail = QStringLiteral("[redacted-email]");
inline const QString kMaskedIp = QStringLiteral("[ip]");
inline const QString kMaskedHost = QStringLiteral("[source-host]");
inline const QString kPathMarker = QStringLiteral("/\u2026/");

// Every function below is pure, thread-safe, and never throws on any input.

// Full scrub for text that leaves the device: foreign hosts, IP addresses, source ids,
// identities and credentials.
QString redactText(const QString& text);

// Light scrub for local log lines and user-visible error details: hosts and paths stay
// readable, credentials go.
QString redactSecrets(const QString& text);

// One address, for reports: a foreign host keeps only its scheme and last path segment.
QString redactUrl(const QString& text);
QString redactParsedUrl(const QUrl& url);
QString redactXtreamPath(const QString& path);

// One address, for logs: no user info, credential path segments masked, only the
// action, type and output query parameters kept.
QString redactUrlParts(const QUrl& url);
QString redactPathSegments(const QString& path);

QString redactUrlsAndHosts(const QString& text);
QString maskSourceIds(const QString& text);
QString maskIdentities(const QString& text);

// The build-time allow-list; a host matches a listed domain or any of its subdomains.
bool isAllowedHost(QStringView host);
const QStringList& allowedLogHosts();

bool looksLikeCredential(QStringView segment);

// Whether an address (a playlist, a guide, an add-on) carries credentials or a token: user
// info, a query parameter other than the action, type and output a log may show, or a path
// that redactPathSegments would mask. One that does not parse counts as carrying one.
bool addressCarriesCredentials(const QString& address);

QVariant scrubReportValue(const QVariant& value);
QVariantMap scrubReportMap(const QVariantMap& map);

// Connection failures (refused, host not found, network down, connection dropped) as this
// program words them: not worth reporting.
bool isNetworkFailureText(const QString& errorText);
bool isNetworkFailureText(const std::exception& error);

} // namespace ostrel
