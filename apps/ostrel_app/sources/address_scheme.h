// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include <QStringView>

namespace ostrel {

enum class AddressScheme {
    none, // no scheme written: the caller puts its default one in front
    web, // "http://" or "https://", in any letter case
    other, // file:, ftp:, ... : never fetched
};

// How a typed address starts. A "name:" followed by "/" is a scheme; "host:8080/..." and
// "user:pass@host" are not, so they still get the default scheme.
inline AddressScheme addressScheme(QStringView text)
{
    if (text.startsWith(u"http://", Qt::CaseInsensitive) || text.startsWith(u"https://", Qt::CaseInsensitive))
        return AddressScheme::web;
    const auto letter = [](QChar c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); };
    if (text.isEmpty() || !letter(text.front()))
        return AddressScheme::none;
    for (qsizetype i = 1; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u':')
            return i + 1 < text.size() && text[i + 1] == u'/' ? AddressScheme::other : AddressScheme::none;
        if (!letter(c) && !(c >= u'0' && c <= u'9') && c != u'+' && c != u'-' && c != u'.')
            return AddressScheme::none;
    }
    return AddressScheme::none;
}

} // namespace ostrel
