// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "guide/guide_channel_names.h"

#include <QStringList>

#include <array>

namespace ostrel {
namespace {

// Reduces channel names to plain lower-case ASCII words, so that spellings from guides and sources
// can be compared as equal strings. normalizeChannelName() folds accents and collapses separators;
// stripQualityTokens() then splits its result on spaces and drops the words isQualityToken()
// accepts. The order matters, as the token test knows only lower-case words.
char16_t foldAccent(char16_t c)
{
    switch (c) {
    case u'à':
    case u'á':
    case u'â':
    case u'ä':
    case u'ã':
    case u'å':
        return u'a';
    case u'ç':
        return u'c';
    case u'è':
    case u'é':
    case u'ê':
    case u'ë':
        return u'e';
    case u'ì':
    case u'í':
    case u'î':
    case u'ï':
        return u'i';
    case u'ñ':
        return u'n';
    case u'ò':
    case u'ó':
    case u'ô':
    case u'ö':
    case u'õ':
        return u'o';
    case u'ù':
    case u'ú':
    case u'û':
    case u'ü':
        return u'u';
    case u'ý':
    case u'ÿ':
        return u'y';
    default:
        return c;
    }
}

bool isWordChar(char16_t c) { return (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9'); }

} // namespace

QString normalizeChannelName(const QString& text)
{
    // Lower case has to come before folding, because foldAccent() and isWordChar() know only small
    // letters.
    const QString lower = text.trimmed().toLower();
    QString out;
    out.reserve(lower.size());
    bool pendingSpace = false;
    for (const QChar ch : lower) {
        const char16_t c = foldAccent(ch.unicode());
        if (!isWordChar(c)) {
            pendingSpace = true;
            continue;
        }
        // The space is written only when another word character follows, so runs collapse and
        // neither end gets one: "TF1 - HD!" becomes "tf1 hd".
        if (pendingSpace && !out.isEmpty())
            out.append(QLatin1Char(' '));
        pendingSpace = false;
        out.append(QChar(c));
    }
    return out;
}

bool isQualityToken(QStringView token)
{
    static const std::array<QStringView, 17> kWords{
        u"sd",  u"hd",    u"fhd",    u"uhd", u"4k",  u"fr",   u"tv",   u"plus", u"vf",
        u"vfr", u"multi", u"backup", u"vip", u"raw", u"hevc", u"h265", u"h264",
    };
    for (const QStringView word : kWords)
        if (token == word)
            return true;
    // <digits>p: 720p, 1080p, ...
    if (token.size() < 2 || token.back() != u'p')
        return false;
    // The last character is the "p" already checked. With the size check above, at least one digit
    // is required, so "p" alone fails.
    for (qsizetype i = 0; i + 1 < token.size(); ++i)
        if (token[i] < u'0' || token[i] > u'9')
            return false;
    return true;
}

QString stripQualityTokens(const QString& normalized)
{
    QStringList kept;
    for (const QStringView piece : QStringView(normalized).split(u' ', Qt::SkipEmptyParts))
        if (!isQualityToken(piece))
            kept.append(piece.toString());
    // Can be empty when every word is a quality word, as with "tv plus"; callers have to check for
    // that.
    return kept.join(QLatin1Char(' ')).trimmed();
}

} // namespace ostrel
