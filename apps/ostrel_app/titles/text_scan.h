// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

// Code-point helpers for the hand-written title scanners. ASCII takes a fast path; everything
// else asks Qt's Unicode tables, so accented and non-Latin titles split where words really end.

#include <QChar>
#include <QString>
#include <QStringView>

namespace ostrel::titles_detail {

struct CodePoint {
    char32_t value;
    int length; // UTF-16 units
};

// Unpaired surrogates come back as themselves and count as non-word characters.
inline CodePoint codePointAt(QStringView s, qsizetype i)
{
    const char16_t c = s[i].unicode();
    if (QChar::isHighSurrogate(c) && i + 1 < s.size() && QChar::isLowSurrogate(s[i + 1].unicode()))
        return {QChar::surrogateToUcs4(c, s[i + 1].unicode()), 2};
    return {c, 1};
}

inline bool isAsciiAlnum(char32_t c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9');
}

inline bool isAsciiLowerAlnum(char32_t c) { return (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9'); }

inline bool isSpaceChar(char32_t c)
{
    if (c < 0x80)
        return c == u' ' || (c >= u'\t' && c <= u'\r');
    return QChar::isSpace(c);
}

inline bool isLetterCp(char32_t c)
{
    if (c < 0x80)
        return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
    return QChar::isLetter(c);
}

inline bool isMarkCp(char32_t c)
{
    if (c < 0x300)
        return false;
    return QChar::isMark(c);
}

// Letters, numbers and combining marks: a mark belongs to the word it decorates, so titles in
// decomposed form ("Fre\u0301quence") are not cut at their accents.
inline bool isWordCp(char32_t c)
{
    if (c < 0x80)
        return isAsciiAlnum(c);
    const auto cat = QChar::category(c);
    return (cat >= QChar::Mark_NonSpacing && cat <= QChar::Number_Other) ||
           (cat >= QChar::Letter_Uppercase && cat <= QChar::Letter_Other);
}

inline char32_t lowerCp(char32_t c)
{
    if (c < 0x80)
        return (c >= u'A' && c <= u'Z') ? c + 32 : c;
    return QChar::toLower(c);
}

inline void appendCp(QString& out, char32_t c)
{
    if (c < 0x10000) {
        out.append(QChar(char16_t(c)));
    } else {
        out.append(QChar(QChar::highSurrogate(c)));
        out.append(QChar(QChar::lowSurrogate(c)));
    }
}

// QStringView::trimmed with an inline ASCII path (same Unicode white space).
inline QStringView trimView(QStringView s)
{
    qsizetype b = 0, e = s.size();
    while (b < e && isSpaceChar(s[b].unicode()))
        ++b;
    while (e > b && isSpaceChar(s[e - 1].unicode()))
        --e;
    return s.mid(b, e - b);
}

// The accent replacement of a lower-case code point, or null when it is kept.
const char* foldReplacement(char32_t c);

inline void appendFolded(QString& out, char32_t lower)
{
    if (lower >= 223 && lower <= 539) {
        if (const char* r = foldReplacement(lower)) {
            for (; *r; ++r)
                out.append(QLatin1Char(*r));
            return;
        }
    }
    appendCp(out, lower);
}

// Calls put(unit) for each UTF-16 unit of tokenKey(token): lower-cased, accents folded, only a-z
// and 0-9 kept. Stops and returns false as soon as put returns false.
template <typename Put> bool forEachTokenKeyUnit(QStringView token, Put&& put)
{
    for (qsizetype i = 0; i < token.size();) {
        const CodePoint cp = codePointAt(token, i);
        i += cp.length;
        const char32_t lower = lowerCp(cp.value);
        if (lower < 0x80) {
            if (isAsciiLowerAlnum(lower) && !put(char16_t(lower)))
                return false;
            continue;
        }
        if (const char* r = foldReplacement(lower)) {
            for (; *r; ++r) {
                if (!put(char16_t(*r)))
                    return false;
            }
        }
    }
    return true;
}

// tokenKey(token) in a caller's buffer, for checks that only compare it; false when it is longer.
template <qsizetype N> bool shortTokenKey(QStringView token, char16_t (&buf)[N], QStringView& key)
{
    qsizetype n = 0;
    const bool fits = forEachTokenKeyUnit(token, [&](char16_t unit) {
        if (n >= N)
            return false;
        buf[n++] = unit;
        return true;
    });
    key = QStringView(buf, n);
    return fits;
}

// tokenKey(token) is a quality tag or a year token.
bool tokenKeyIsTagOrYear(QStringView token);

// The parts of a name without white space cut at dots and underscores, when it reads as a
// dotted release name: two parts or more, one of them a quality tag or a year. False otherwise.
template <typename Parts> bool splitDottedName(QStringView name, Parts& parts)
{
    const auto isDotOrUnderscore = [](QChar c) { return c == u'.' || c == u'_'; };
    bool anyTag = false;
    for (qsizetype i = 0; i < name.size();) {
        while (i < name.size() && isDotOrUnderscore(name[i]))
            ++i;
        const qsizetype start = i;
        while (i < name.size() && !isDotOrUnderscore(name[i]))
            ++i;
        if (i > start) {
            const QStringView part = name.mid(start, i - start);
            parts.append(part);
            if (!anyTag && tokenKeyIsTagOrYear(part))
                anyTag = true;
        }
    }
    return parts.size() >= 2 && anyTag;
}

} // namespace ostrel::titles_detail
