// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "router/route_location.h"

#include <QUrl>

namespace ostrel {

namespace {

// Converts between a location string and a path with an ordered list of query pairs. Parsing
// splits the string and decodes each query component, while toString encodes them again, so that
// parsing its result gives an equal location. The path is kept in its encoded form on both ways,
// because route matching has to split it into segments before decoding them. The two encoders
// share one byte-wise helper and differ only in how they write a space.
bool unreserved(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
           c == '_' || c == '~';
}

QString percentEncode(const QString& value, bool spaceAsPlus)
{
    static const char hex[] = "0123456789ABCDEF";
    QString out;
    const QByteArray bytes = value.toUtf8();
    out.reserve(bytes.size());
    for (const char c : bytes) {
        if (unreserved(c)) {
            out.append(QLatin1Char(c));
        } else if (c == ' ' && spaceAsPlus) {
            out.append(QLatin1Char('+'));
        } else {
            // A plain char may be signed, so the first byte of "é", 0xC3, could be negative and
            // index outside hex. As unsigned it gives 12 and 3, written "%C3".
            const auto b = static_cast<unsigned char>(c);
            out.append(QLatin1Char('%'));
            out.append(QLatin1Char(hex[b >> 4]));
            out.append(QLatin1Char(hex[b & 0xF]));
        }
    }
    return out;
}

} // namespace

QString encodePathSegment(const QString& segment) { return percentEncode(segment, false); }

QString encodeQueryComponent(const QString& value) { return percentEncode(value, true); }

QString decodeQueryComponent(const QString& value)
{
    QByteArray bytes = value.toUtf8();
    // This must come before percent-decoding: "a%2Bb+c" becomes "a+b c", while the other order
    // would turn the encoded plus into a space too.
    bytes.replace('+', ' ');
    return QString::fromUtf8(QByteArray::fromPercentEncoding(bytes));
}

RouteLocation RouteLocation::parse(const QString& location)
{
    RouteLocation result;
    QString rest = location;
    // The fragment goes first, so a "?" inside it starts no query: "/a#b?c" has the path "/a" and
    // no pairs.
    const qsizetype hash = rest.indexOf(QLatin1Char('#'));
    if (hash >= 0)
        rest.truncate(hash);
    const qsizetype question = rest.indexOf(QLatin1Char('?'));
    QString path = question >= 0 ? rest.left(question) : rest;
    // "home" becomes "/home", and "?a=1", whose path is empty, becomes "/".
    if (path.isEmpty() || !path.startsWith(QLatin1Char('/')))
        path.prepend(QLatin1Char('/'));
    // Trailing slashes name the same page, except the root itself.
    while (path.size() > 1 && path.endsWith(QLatin1Char('/')))
        path.chop(1);
    result.path = path;
    if (question >= 0) {
        const QString query = rest.mid(question + 1);
        for (const QString& part : query.split(QLatin1Char('&'), Qt::SkipEmptyParts)) {
            // Only the first "=" separates, so "a=b=c" has the value "b=c". Without one, the whole
            // part is the name and the value is a null string, which equals an empty one.
            const qsizetype equals = part.indexOf(QLatin1Char('='));
            const QString name = decodeQueryComponent(equals >= 0 ? part.left(equals) : part);
            const QString value = equals >= 0 ? decodeQueryComponent(part.mid(equals + 1)) : QString();
            result.query.append({name, value});
        }
    }
    return result;
}

std::optional<QString> RouteLocation::queryValue(const QString& name) const
{
    for (const auto& [key, value] : query) {
        if (key == name)
            return value;
    }
    return std::nullopt;
}

QString RouteLocation::toString() const
{
    QString out = path;
    for (qsizetype i = 0; i < query.size(); ++i) {
        out.append(i == 0 ? QLatin1Char('?') : QLatin1Char('&'));
        out.append(encodeQueryComponent(query[i].first));
        out.append(QLatin1Char('='));
        out.append(encodeQueryComponent(query[i].second));
    }
    return out;
}

} // namespace ostrel
