// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

// Titles from the wild: nothing may crash, hang or grow without bound, whatever a source sends.

#include "titles/language_detection.h"
#include "titles/search_index_row.h"
#include "titles/title_analysis.h"

#include <gtest/gtest.h>

#include <QRandomGenerator>

using namespace ostrel;

namespace {

// Every function over one title; answers the total size of what came back so nothing is
// optimised away.
qsizetype runAll(const QString& t)
{
    qsizetype n = 0;
    n += normalizeTitle(t).size();
    n += buildNormalizedAliases(t).size();
    n += stripLeadingTags(t).size() + stripNumberingPrefix(t).size() + stripTagBrackets(t).size();
    n += foldTitleAccents(t).size() + tokenKey(t).size() + splitWords(t).size() + spaceOutDottedName(t).size();
    n += extractReleaseYear(t).value_or(0) > 0;
    if (const auto se = parseSeasonEpisode(t))
        n += se->season + se->episode;
    // The fixed "x" takes the place of the normalised title, so the call also runs for titles that
    // normalise to nothing or have no season and episode.
    n += seasonEpisodeSeriesTitle(t, u"x").value_or(QString()).size();
    n += int(detectStreamProtocol(t));
    // No table is passed here, while indexEntryFromM3u passes an empty one, so both ways of
    // calling the detection are exercised.
    n += detectLanguage(t, t).codes.size();
    n += scriptLanguage(t).has_value();
    n += titleLeadingTag(t).has_value() + groupBracketTag(t).has_value();
    n += playlistQualityHint(t).has_value();
    // One text serves as title, address and group, so the address and group code meets the same
    // odd input as the title code.
    M3uEntry m;
    m.title = t;
    m.url = t;
    m.kind = MediaKind::episode;
    m.groupTitle = t;
    if (const auto e = indexEntryFromM3u(m, "s", QDateTime::currentDateTimeUtc()))
        n += searchIndexRow(*e).values.size();
    return n;
}

QString randomTitle(QRandomGenerator& rng)
{
    // Mixes the separators, brackets and season letters that title parsing looks for with several
    // scripts, a combining accent, a null character and surrogate halves. The halves are drawn one
    // by one, so they mostly land unpaired, but 0xD83C followed by 0xDFAC forms a valid pair.
    static const char16_t pieces[] = {
        u'a',      u'Z',      u'0',      u'9',      u' ',   u'.',   u'_',   u'-',   u'[',   u']',
        u'(',      u')',      u'|',      u':',      u'\'',  u'+',   u'&',   u'x',   u'S',   u'E',
        u'é',      u'ß',      u'Ж',      u'ђ',      u'ع',   u'پ',   u'東',  u'の',  u'한',  u'\u0301',
        u'\u2022', u'\u2019', u'\u00a0', u'\u3000', 0xD83C, 0xDFAC, 0xDC00, 0xD800, 0xFFFF, 0x0000,
    };
    // The upper bound is exclusive, so lengths run from 1 to 119.
    const int len = int(rng.bounded(1, 120));
    QString s;
    s.reserve(len);
    for (int i = 0; i < len; ++i)
        s.append(QChar(pieces[rng.bounded(int(std::size(pieces)))]));
    return s;
}

TEST(HostileTitles, RandomTitlesNeverCrash)
{
    // The fixed seed gives the same titles on each run, so a failure can be repeated.
    QRandomGenerator rng(20261231);
    qsizetype total = 0;
    for (int i = 0; i < 20000; ++i)
        total += runAll(randomTitle(rng));
    // The real test is that the loop finishes; the sum only shows that the calls returned
    // something.
    EXPECT_GT(total, 0);
}

TEST(HostileTitles, ExtremeShapes)
{
    // The readable S01E02 amid the invalid bytes gives the season parser something to find. The
    // bytes are decoded twice below: as UTF-8, where broken sequences are replaced, and as
    // Latin-1, where each byte becomes one character.
    const QByteArray invalidUtf8("\xff\xfe\xc3\x28\xa0\xa1\xe2\x82\xf0\x28\x8c\xbc S01E02 \xed\xa0\x80");
    // Most shapes repeat one thing a scanner might start on again and again. Code that rescans the
    // rest of the text at each repeat would take time growing with the square of the length and
    // seem to hang.
    const QString cases[] = {
        QString(200000, QChar(u'a')),
        QString(100000, QChar(u'(')),
        QString(100000, QChar(u'[')) + QString(100000, QChar(u')')),
        QString("FR - ").repeated(20000),
        QString("S1E").repeated(30000),
        QString("Spider-").repeated(20000) + "Man",
        QString("1x").repeated(50000),
        QString("season 1 ").repeated(20000),
        QString(50000, QChar(0x0301)), // only combining marks
        QString(50000, QChar(0xD800)), // lone surrogates
        QString::fromUtf8(invalidUtf8),
        QString::fromLatin1(invalidUtf8),
        QString(1000, QChar(u'\u00a0')),
        [] {
            QString s;
            for (int i = 0; i < 20000; ++i) {
                // Digits become letters so that each word is distinct yet holds no number: 12
                // turns into "bc" and gives "wbc-xbc".
                QString letters = QString::number(i);
                for (QChar& c : letters)
                    c = QChar(u'a' + (c.unicode() - u'0'));
                s += "w" + letters + "-x" + letters + " "; // many distinct hyphenated words
            }
            return s;
        }(),
        QString(),
    };
    for (const auto& t : cases)
        runAll(t);
    // Combining marks with no base letter keep their count, neither dropped nor expanded, while
    // lone surrogates vanish. A title made only of the latter therefore yields no index entry.
    EXPECT_EQ(normalizeTitle(QString(5000, QChar(0x0301))).size(), 5000);
    EXPECT_EQ(normalizeTitle(QString(100, QChar(0xD800))), "");
}

TEST(HostileTitles, GroupTablesFromHostileGroups)
{
    QRandomGenerator rng(7);
    QStringList groups;
    for (int i = 0; i < 2000; ++i)
        groups << randomTitle(rng);
    // Adds a very long run of separators, a null title, a bracket that never closes and a bar with
    // a tag but no closing bar.
    groups << QString(100000, QChar(u'|')) << QString() << QString("[") << QString("|ABC");
    const GroupLanguageTable table = pickDominantLanguage(groups);
    // Each group is checked against the table built from that same list, so any tags the table
    // picked up are looked up again.
    for (const auto& g : groups)
        detectLanguage(g, g, &table);
    SUCCEED();
}

} // namespace
