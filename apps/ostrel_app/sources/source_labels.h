// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include "sources/source_record.h"

#include <QString>

#include <optional>

namespace ostrel {

// The host of an address, with ":port" when the address names one; for text without a host,
// the text itself, cut to 47 characters and "…" beyond 48. None for blank text.
std::optional<QString> hostLabel(const std::optional<QString>& text);

// How screens show a password, whatever is kept.
inline const QString kShownPassword = QStringLiteral("••••••••");

// An address as screens show it: one without credentials as typed; otherwise its password, its
// query values but the action, type, output and user name, and the path segments that hold
// credentials become kShownPassword.
QString shownSourceAddress(const QString& address);

// A short label for lists: "user · host" for Xtream (just the host with hideUser), the
// playlist's host for M3U.
std::optional<QString> sourceLabel(const SourceRecord& record, bool hideUser = false);

// The panel behind a playlist address of the form <panel>/get.php?username=…&password=….
struct XtreamSuggestion {
    QString baseUrl;
    QString username;
    QString password;

    friend bool operator==(const XtreamSuggestion&, const XtreamSuggestion&) = default;
};

std::optional<XtreamSuggestion> xtreamSuggestionFromPlaylistUrl(const QString& text);

} // namespace ostrel
