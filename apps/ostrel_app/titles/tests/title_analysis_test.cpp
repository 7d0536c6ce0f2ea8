// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "titles/title_analysis.h"
#include "titles/title_tables.h"

#include <gtest/gtest.h>

#include <optional>

#include "support/qt_print.h"

using namespace ostrel;

namespace ostrel::titles_detail {
// Declared by hand in the namespace that defines it. Name, namespace and parameters have to stay
// the same as in the definition, or the test no longer links.
std::size_t foldRowCount();
}

namespace {

// Shared by the tables that map one string to another; tables with other result types declare
// their own Case.
struct TextCase {
    QString input;
    QString expected;
};

// Converts to UTF-8 so that gtest can stream the input of a failing row.
std::string show(const QString& s) { return s.toStdString(); }

// The steps show best in one row: "[FR] Le Dîner de cons (1998) MULTI 1080p" loses its leading
// tag, the bracketed year and the release words, then is lower-cased and folded to "le diner de
// cons".
TEST(NormalizeTitle, Table)
{
    // Release words and years are dropped only while something else remains, so "1917", "x264" and
    // "1080p 2160p" survive as titles. "[MULTI]" has no such rescue and ends empty, so callers
    // must handle an empty result. Apostrophes vanish without a gap ("L'Amour" gives "lamour"),
    // while other punctuation separates words ("Star - Wars" gives "star wars").
    const TextCase cases[] = {
        {"The.Matrix.1999.1080p", "the matrix"},
        {"1917", "1917"},
        {"[FR] Le Dîner de cons (1998) MULTI 1080p", "le diner de cons"},
        {"FR - UK: Title", "title"},
        {"FR - UK: DE - Title", "de title"}, // a third leading tag stays
        {"Star - Wars", "star wars"},
        {"Amélie (Director's Cut) [VOSTFR]", "amelie directors cut"},
        {"Ærø Œuvre Straße Þór", "aero oeuvre strasse thor"},
        {"L'Amour", "lamour"},
        {"l\u2019amour ou\u02bcbien", "lamour oubien"},
        {"Rock'n'Roll", "rocknroll"},
        {"12. Title", "title"},
        {"3) Title", "title"},
        {"12345. Title", "12345 title"},
        {"Movie 2020 x264", "movie"},
        {"x264", "x264"},
        {"1080p 2160p", "1080p 2160p"},
        {"[MULTI]", ""},
        {"", ""},
        {"   ", ""},
        {"東京物語 (1953)", "東京物語"},
        {"Fre\u0301quence Jazz", "frequence jazz"}, // decomposed accents compose, then fold
        {"Movie (Part One)", "movie part one"},
        {"Movie_Name-2010", "movie name"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(normalizeTitle(c.input), c.expected) << show(c.input);
}

// Removes at most two leading tags, so "FR - UK: DE - Movie" keeps "DE - Movie". "UK-EN:" is taken
// off as a whole.
TEST(StripLeadingTags, Table)
{
    // A tag is not removed if that would leave nothing: "[FR] EN - " loses the bracket, then stops
    // at "EN -". A dash needs a space on both sides, so "FR -Movie" is untouched. Words that are
    // not known tags stay in brackets too, as "[XYZ]" shows. The result is trimmed even when no
    // tag was found.
    const TextCase cases[] = {
        {"[FR]", "[FR]"}, // nothing would remain
        {"[FR] Movie", "Movie"},
        {"[FR] - Movie", "Movie"},
        {"|UK| Movie", "Movie"},
        {"[XYZ] Movie", "[XYZ] Movie"},
        {"Star - Wars", "Star - Wars"},
        {"FR - UK: DE - Movie", "DE - Movie"},
        {"UK-EN: Movie", "Movie"},
        {"4K - Movie", "Movie"},
        {"  FR \u2022 Movie  ", "Movie"},
        {"FR -Movie", "FR -Movie"},
        {"FR - ", "FR -"},
        {"Prime - Movie", "Movie"},
        {"Netflix - Movie", "Netflix - Movie"}, // seven letters: too long for a tag
        {"ABCDEFG - Movie", "ABCDEFG - Movie"},
        {"Fréquence - Jazz", "Fréquence - Jazz"},
        {"FRÉQUENCE: Jazz", "FRÉQUENCE: Jazz"},
        {"[FR] EN - ", "EN -"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(stripLeadingTags(c.input), c.expected) << show(c.input);
}

// The number has to open the title and be followed by a dot or a bracket and then a space, which
// spares "12.Title". Five digits are too many for a list number, so "12345. Title" stays whole.
TEST(StripNumberingPrefix, Table)
{
    const TextCase cases[] = {
        {"12. Title", "Title"},           {"3) Title", "Title"},
        {"  7 . Title", "Title"},         {"12.Title", "12.Title"},
        {"12345. Title", "12345. Title"}, {"Title 12. X", "Title 12. X"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(stripNumberingPrefix(c.input), c.expected) << show(c.input);
}

// A bracket goes only if every part of it is a tag, year or language word; "(Part One)" stays.
// Spaces, commas and slashes separate the parts.
TEST(StripTagBrackets, Table)
{
    // A removed bracket leaves one space in its place, so that the words on its two sides cannot
    // run together. "Title (VF)" therefore ends in two spaces, and trimming is left to the caller.
    // Crossed or unclosed brackets are left as they are.
    const TextCase cases[] = {
        {"Title (Part One)", "Title (Part One)"},
        {"Title (Director's Cut)", "Title (Director's Cut)"},
        {"Title (VF)", "Title  "},
        {"Title [4K HDR]", "Title  "},
        {"Title (2019)", "Title  "},
        {"Title ()", "Title  "},
        {"(VF/VOSTFR) Title", "  Title"},
        {"Title (FR, EN)", "Title  "},
        {"Title (fr)", "Title  "},
        {"Title (Netflix)", "Title  "},
        {"Title (English Dub)", "Title  "},
        {"A (b [c) d]", "A (b [c) d]"},
        {"Unclosed (VF", "Unclosed (VF"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(stripTagBrackets(c.input), c.expected) << show(c.input);
}

// Some letters fold to two, such as ß to "ss" and þ to "th", so the result can be longer than the
// input and positions in one do not fit the other. Scripts without a row in the table pass
// through.
TEST(FoldAndKeys, FoldTitleAccents)
{
    const TextCase cases[] = {
        {"élève", "eleve"},     {"ÉLÈVE", "ÉLÈVE"}, // applied after lower-casing only
        {"straße", "strasse"},  {"þorn æther œuvre", "thorn aether oeuvre"},
        {"ș ț đ ł", "s t d l"}, {"日本", "日本"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(foldTitleAccents(c.input), c.expected) << show(c.input);
}

// Lower-cases, folds accents and then keeps only a to z and digits, so "X-264" and "x264" share
// one key. Text in another script gives an empty key.
TEST(FoldAndKeys, TokenKey)
{
    const TextCase cases[] = {
        {"Éte!", "ete"},
        {"X-264", "x264"},
        {"中文", ""},
        {"1080P", "1080p"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(tokenKey(c.input), c.expected) << show(c.input);
}

// Runs of spaces or tabs count as one separator, and the ends give no empty words, so blank input
// is an empty list and not a list with one empty string.
TEST(FoldAndKeys, SplitWords)
{
    EXPECT_EQ(splitWords(u"  a  b\tc "), (QStringList{"a", "b", "c"}));
    EXPECT_TRUE(splitWords(u"").isEmpty());
    EXPECT_TRUE(splitWords(u" \t ").isEmpty());
}

// Dots and underscores turn into spaces only in names that look like release names. "Dr.No" has no
// year or release word and keeps its dot. "Has space.1080p" already has a space, so its dot is not
// taken for a separator.
TEST(FoldAndKeys, SpaceOutDottedName)
{
    const TextCase cases[] = {
        {"Movie.Name.2010.720p", "Movie Name 2010 720p"},
        {"Dr.No", "Dr.No"},
        {"Has space.1080p", "Has space.1080p"},
        {"Movie_Name_1080p", "Movie Name 1080p"},
        {"Single", "Single"},
        {"..1999..", "..1999.."},
        {"Show.S01.HDTV", "Show S01 HDTV"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(spaceOutDottedName(c.input), c.expected) << show(c.input);
}

// Runs several predicates of the same signature through one table by way of a function pointer;
// the name column is there only to tell them apart in a failure.
TEST(TagPredicates, Table)
{
    struct Case {
        bool (*fn)(QStringView);
        const char* name;
        QString token;
        bool expected;
    };
    // isQualityTag expects a lower-cased token, so "1080P" is refused and callers have to fold
    // case first. isBracketTagPart takes tokens as written and accepts "FR", "Fr" and "dual"
    // alike. isYearToken covers 1900 to 2099 with four digits and no letters.
    const Case cases[] = {
        {isQualityTag, "quality", "1080p", true},
        {isQualityTag, "quality", "1080P", false},
        {isQualityTag, "quality", "hdr10plus", true},
        {isQualityTag, "quality", "subbed", true},
        {isQualityTag, "quality", "movie", false},
        {isShortLanguageTag, "short", "aplus", true},
        {isShortLanguageTag, "short", "zz", false},
        {isYearToken, "year", "1900", true},
        {isYearToken, "year", "2099", true},
        {isYearToken, "year", "1899", false},
        {isYearToken, "year", "2100", false},
        {isYearToken, "year", "199", false},
        {isYearToken, "year", "19a9", false},
        {isBracketTagPart, "bracket", "FR", true},
        {isBracketTagPart, "bracket", "XY", true},
        {isBracketTagPart, "bracket", "Fr", true},
        {isBracketTagPart, "bracket", "Part", false},
        {isBracketTagPart, "bracket", "2019", true},
        {isBracketTagPart, "bracket", "Dubbed", true},
        {isBracketTagPart, "bracket", "dual", true},
        {isBracketTagPart, "bracket", "Françaisé", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.fn(c.token), c.expected) << c.name << " " << show(c.token);
}

// The current year is passed in and not read from the clock, so the rows keep their results as
// time goes by.
TEST(ExtractReleaseYear, Table)
{
    struct Case {
        QString name;
        std::optional<int> expected;
        int currentYear = 2026;
    };
    // A bare year may lie at most one year ahead: "Film 2099" is refused with 2097 as the current
    // year, where the limit is 2098, and accepted with 2098. A year in brackets is exempt, so
    // "Movie (2031)" passes. Of two bracketed years the last one counts. A year that opens the
    // name is part of the title, as in "2001 A Space Odyssey".
    const Case cases[] = {
        {"Heat 1995 1080p x264", 1995},
        {"1995", std::nullopt},
        {"Movie (2031)", 2031},
        {"Film 2099", std::nullopt, 2097},
        {"Film 2099", 2099, 2098},
        {"Film (2099)", 2099},
        {"The.Matrix.1999.1080p", 1999},
        {"Blade Runner 2049", std::nullopt},
        {"2001 A Space Odyssey", std::nullopt},
        {"Movie [1999] (2005)", 2005},
        {"Movie ( 1999 )", 1999},
        {"Movie-1995", std::nullopt},
        {"Movie 1080p", std::nullopt},
        {"Movie.1999", 1999},
        {"Movie 1899", std::nullopt},
        {"Movie x1999", std::nullopt},
        {"Movie_2001", 2001},
        {"Some Movie-1995 720p", 1995},
        {"", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(extractReleaseYear(c.name, c.currentYear), c.expected) << show(c.name);
    // Both ends are inclusive: 1900 up to the current year plus one.
    EXPECT_TRUE(isPlausibleYear(1900, 2026));
    EXPECT_TRUE(isPlausibleYear(2027, 2026));
    EXPECT_FALSE(isPlausibleYear(2028, 2026));
    EXPECT_FALSE(isPlausibleYear(1899, 2026));
}

// An episode marker without a season, such as "E07" or "ep 7", means season 1.
TEST(ParseSeasonEpisode, Table)
{
    struct Case {
        QString name;
        std::optional<SeasonEpisode> expected;
    };
    // Numbers that are too long are handled in two ways. "S1234E01", "1x1000" and "123x05" give
    // nothing, but in the spelled-out form "episode 1234" the first three digits are read, which
    // gives 123. With a plain dash "2-05" is an episode and "12-5" is not.
    const Case cases[] = {
        {"Show 1x05", SeasonEpisode{1, 5}},
        {"Show Saison 2 Episode 3", SeasonEpisode{2, 3}},
        {"Show 2-05", SeasonEpisode{2, 5}},
        {"Show E07", SeasonEpisode{1, 7}},
        {"Show 12-5", std::nullopt},
        {"Show S01E02", SeasonEpisode{1, 2}},
        {"show s1 - e12", SeasonEpisode{1, 12}},
        {"Show Season 3 Ep. 4", SeasonEpisode{3, 4}},
        {"Show season 3 episode 1234", SeasonEpisode{3, 123}},
        {"Show.S02.E10.720p", SeasonEpisode{2, 10}},
        {"Show ep 7", SeasonEpisode{1, 7}},
        {"Show e.12", SeasonEpisode{1, 12}},
        {"Movie 2019", std::nullopt},
        {"Show S1234E01", std::nullopt},
        {"Show 1x1000", std::nullopt},
        {"Show 123x05", std::nullopt},
        {"Cafés01e02", std::nullopt}, // the "s" sits inside an accented word
        {"S01E02 - Show", SeasonEpisode{1, 2}},
        {"", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(parseSeasonEpisode(c.name), c.expected) << show(c.name);
}

// Takes the marker out of the raw name and collapses the spaces left behind, so "Show 1x05 Pilot"
// gives "Show Pilot". If nothing would remain, the raw name is returned, unless the normalized
// title is empty too; then there is no series title.
TEST(SeasonEpisodeSeriesTitle, Table)
{
    struct Case {
        QString name;
        QString normalized;
        std::optional<QString> expected;
    };
    // The marker has to stand as a word of its own. After an underscore or a letter it stays in
    // the title, and so does "S01E123" with its three-digit episode.
    const Case cases[] = {
        {"Show S01E02", "show", QString("Show")},
        {"Show 1x05 Pilot", "show pilot", QString("Show Pilot")},
        {"S01E02", "s01e02", QString("S01E02")},
        {"S01E02", "", std::nullopt},
        {"Show_S01E02", "show s01e02", QString("Show_S01E02")},
        {"CaféS01E02", "cafes01e02", QString("CaféS01E02")},
        {"Show  s1e2   End", "show end", QString("Show End")},
        {"Show S01E123", "show", QString("Show S01E123")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(seasonEpisodeSeriesTitle(c.name, c.normalized), c.expected) << show(c.name);
}

TEST(DetectStreamProtocol, Table)
{
    struct Case {
        QString url;
        StreamProtocol expected;
    };
    const Case cases[] = {
        {"http://h/x.M3U8", StreamProtocol::hlsManifest},
        {"http://h/live/u/p/1.ts", StreamProtocol::mpegTs},
        {"http://h/x.mp4?f=.ts", StreamProtocol::progressive},
        {"http://h/x.m3u8?token=1", StreamProtocol::hlsManifest},
        {"http://h/x.ts#frag", StreamProtocol::mpegTs},
        {"http://h.ts", StreamProtocol::progressive},
        {"", StreamProtocol::progressive},
        {"x.ts", StreamProtocol::mpegTs},
    };
    for (const auto& c : cases)
        EXPECT_EQ(detectStreamProtocol(c.url), c.expected) << show(c.url);
}

// Appends a joined spelling for each hyphenated word after the normalized title, so "Spider-Man"
// is found as "spiderman" too. A word that occurs twice is added once, and "A-B" gets no joined
// form at all.
TEST(BuildNormalizedAliases, Table)
{
    const TextCase cases[] = {
        {"Spider-Man", "spider man spiderman"},
        {"Spider-Man: No Way Home (2021)", "spider man no way home spiderman"},
        {"X-Men", "x men xmen"},
        {"A-B", "a b"},
        {"Jean-Luc Jean-Luc", "jean luc jean luc jeanluc"},
        {"Movie", "movie"},
        {"Ça-Ira", "ca ira caira"},
        {"Well-Known-Thing", "well known thing wellknownthing"},
        {"[MULTI] Spider-Man", "spider man spiderman"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(buildNormalizedAliases(c.input), c.expected) << show(c.input);
}

// "Fréquence" must never be read as the tag "FR" followed by a word.
TEST(AccentedWords, SurviveRulesAimedAtShortTags)
{
    EXPECT_EQ(stripLeadingTags(u"Fréquence - Jazz"), "Fréquence - Jazz");
    EXPECT_EQ(stripLeadingTags(u"FRÉQUENCE: Jazz"), "FRÉQUENCE: Jazz");
    EXPECT_EQ(normalizeTitle(u"Fréquence Meurtre"), "frequence meurtre");
    // Decomposed (e + combining acute) reads as the composed title.
    EXPECT_EQ(normalizeTitle(u"Fre\u0301quence Meurtre"), "frequence meurtre");
    // Both sides are normalized, which tests that capitals with separate accents and ready-made
    // capitals meet in the same result, without fixing what that result is.
    EXPECT_EQ(normalizeTitle(u"E\u0301LE\u0300VE"), normalizeTitle(u"\u00C9L\u00C8VE"));
    EXPECT_EQ(stripTagBrackets(u"(Fréquence) x"), "(Fréquence) x");
    // The second argument only has to be non-empty here; the point is that a marker glued to an
    // accented word stays.
    EXPECT_EQ(seasonEpisodeSeriesTitle(u"ÉpisodeS01E02", u"x"), QString("ÉpisodeS01E02"));
}

// Like the language tables, these counts have to change together with the rows.
TEST(TitleTables, HoldTheListedRows)
{
    const auto& t = titles_detail::titleTables();
    EXPECT_EQ(t.qualityTags.size(), 66u);
    EXPECT_EQ(t.shortLanguageTags.size(), 52u);
    EXPECT_EQ(t.bracketLanguageWords.size(), 23u);
    // The accent table lists 95 rows.
    EXPECT_EQ(titles_detail::foldRowCount(), 95u);
}

} // namespace
