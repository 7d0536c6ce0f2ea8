// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include <QString>
#include <QStringView>
#include <QUrl>

namespace ostrel {

// Reads addresses exactly as QUrl(text, QUrl::TolerantMode) does, but keeps the scheme and
// authority of the last address read: a list of channels on one host pays the host's parse (and
// its international-name checks) once instead of once per channel. Only http and https
// addresses with a path and no query or fragment take the short way; the rest are parsed whole.
// One per thread of work; not thread-safe.
class WebAddressParser {
public:
    QUrl parse(const QString& text);

private:
    QString m_prefix;
    QUrl m_prefixUrl;
    bool m_prefixUsable = false;
};

} // namespace ostrel
