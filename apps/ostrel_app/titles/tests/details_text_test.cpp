// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

// The words of a details page's metadata line: year, runtime and the genres that fit.
#include "titles/details_text.h"

#include <gtest/gtest.h>

using namespace ostrel;

namespace {

// Lets the expected texts be typed with plain spaces. Since it removes the very characters that
// prevent line breaks, a comparison through it cannot show whether they were there.
QString shown(QString line)
{
    // The line keeps its items whole with no-break spaces and word joiners.
    line.replace(QChar(0x00a0), QLatin1Char(' '));
    line.remove(QChar(0x2060));
    return line;
}

TEST(DetailsText, RuntimeReadsInMinutesUnderAnHourAndHoursWithPaddedMinutesFromOne)
{
    // 59 and 60 sit on either side of the change of form, and 125 is 2 hours and 5 minutes, so it
    // shows the padding: "2h05". Zero, negative and absent runtimes all give empty text.
    const struct {
        std::optional<int> minutes;
        const char* text;
    } cases[] = {{59, "59 min"}, {60, "1h00"}, {95, "1h35"}, {120, "2h00"},
                 {125, "2h05"},  {0, ""},      {-4, ""},     {std::nullopt, ""}};
    // In a failure message, -1 stands for the absent runtime; no case uses it as a real value.
    for (const auto& c : cases)
        EXPECT_EQ(runtimeText(c.minutes), QString::fromUtf8(c.text)) << c.minutes.value_or(-1);
}

TEST(DetailsText, YearIsTheDatesFirstFourCharactersOnlyWhenTheyFormANumber)
{
    // "1999-03-31" is cut to "1999", while "June 1999" starts with "June" and "199" is too short.
    // A present but null string gives the same empty text as no date.
    const struct {
        std::optional<QString> date;
        const char* year;
    } cases[] = {{QStringLiteral("1999-03-31"), "1999"},
                 {QStringLiteral("2024"), "2024"},
                 {QStringLiteral("199"), ""},
                 {QStringLiteral("June 1999"), ""},
                 {QString(), ""},
                 {std::nullopt, ""}};
    for (const auto& c : cases)
        EXPECT_EQ(releaseYearText(c.date), QString::fromUtf8(c.year))
            << c.date.value_or(QStringLiteral("none")).toStdString();
}

TEST(DetailsText, MetadataLineTakesTheFirstGenreAlwaysAndASecondOnlyWithin54Characters)
{
    // With five characters per separator, the first line is 44 characters long and keeps its
    // second genre. In the next case the line is 47 with one genre and would be 70 with "Action &
    // Adventure", so that genre is dropped. An empty genre does not use up the first place:
    // "Drama" still appears.
    const struct {
        const char* name;
        QStringList items;
        QStringList genres;
        const char* line;
    } cases[] = {
        {"two short genres",
         {"1999", "2h16"},
         {"Action", "Science Fiction", "Thriller"},
         "1999  ·  2h16  ·  Action  ·  Science Fiction"},
        {"a long second genre is left out",
         {"1999", "2h16"},
         {"Science-Fiction & Fantastique", "Action & Adventure"},
         "1999  ·  2h16  ·  Science-Fiction & Fantastique"},
        {"a long first genre is kept",
         {"2001"},
         {"An extremely long genre name that alone passes the limit"},
         "2001  ·  An extremely long genre name that alone passes the limit"},
        {"empty items are skipped", {"", "59 min"}, {"", "Drama"}, "59 min  ·  Drama"},
        {"nothing at all", {}, {}, ""},
    };
    for (const auto& c : cases) {
        const QString line = metadataLineText(c.items, c.genres);
        EXPECT_EQ(shown(line), QString::fromUtf8(c.line)) << c.name;
    }
    // Checked on the raw line, because shown would remove the word joiner this looks for.
    const QString kept = metadataLineText({QStringLiteral("2h16")}, {QStringLiteral("Science-Fiction")});
    EXPECT_TRUE(kept.contains(QStringLiteral("Science-\u2060Fiction"))) << "a hyphen never breaks the genre";
}

} // namespace
