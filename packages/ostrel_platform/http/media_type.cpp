// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "http/media_type.h"

namespace ostrel {

namespace {

// Accepts bytes 33 to 126 except the listed separators, so spaces, control characters and
// non-ASCII bytes fail, as does an empty text.
bool isToken(const QByteArray& text)
{
    if (text.isEmpty())
        return false;
    for (char c : text) {
        if (static_cast<unsigned char>(c) <= 32 || static_cast<unsigned char>(c) >= 127 ||
            QByteArrayView("()<>@,;:\\\"/[]?={}").contains(c))
            return false;
    }
    return true;
}

} // namespace

MediaType MediaType::parse(const QByteArray& value)
{
    MediaType out;
    qsizetype pos = value.indexOf(';');
    const QByteArray essence = value.left(pos < 0 ? value.size() : pos).trimmed().toLower();
    const qsizetype slash = essence.indexOf('/');
    // A missing or leading slash fails the first test. "text/" fails because its subtype is empty,
    // and "a/b/c" because a slash is no token character. The result then has neither essence nor
    // parameters.
    if (slash <= 0 || !isToken(essence.left(slash)) || !isToken(essence.mid(slash + 1)))
        return out;
    out.essence = essence;
    while (pos >= 0 && pos < value.size()) {
        ++pos; // past ';'
        const qsizetype eq = value.indexOf('=', pos);
        if (eq < 0)
            break;
        const QByteArray name = value.mid(pos, eq - pos).trimmed().toLower();
        qsizetype i = eq + 1;
        while (i < value.size() && (value[i] == ' ' || value[i] == '\t'))
            ++i;
        QByteArray param;
        if (i < value.size() && value[i] == '"') {
            // Quoted values are walked byte by byte so that a semicolon inside the quotes does not
            // end them: "a;b" gives a;b. A backslash is dropped and the byte after it taken
            // literally. Without a closing quote the value runs to the end, where the search for
            // the next semicolon gives -1 and stops the outer loop.
            for (++i; i < value.size() && value[i] != '"'; ++i) {
                if (value[i] == '\\' && i + 1 < value.size())
                    ++i;
                param += value[i];
            }
            pos = value.indexOf(';', i);
        } else {
            pos = value.indexOf(';', i);
            param = value.mid(i, (pos < 0 ? value.size() : pos) - i).trimmed();
        }
        if (isToken(name))
            out.parameters.append({name, param});
    }
    return out;
}

QByteArray MediaType::parameter(const QByteArray& name) const
{
    const QByteArray key = name.toLower();
    // Just the requested name needs lowering, as parse() stored the names in lower case. Of
    // duplicates, the first wins.
    for (const auto& [k, v] : parameters) {
        if (k == key)
            return v;
    }
    return {};
}

} // namespace ostrel
