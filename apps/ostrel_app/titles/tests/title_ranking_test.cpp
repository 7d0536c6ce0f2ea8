// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "titles/title_ranking.h"

#include "titles/title_analysis.h"

#include <gtest/gtest.h>

using namespace ostrel;

namespace {

// The normalized title comes from the same `normalizeTitle` as the rest of the module, so a test
// passes the display title and gets the form that matching compares. Year and series title stay
// unset; tests that need them set them on the returned entry.
CatalogEntry film(const QString& id, const QString& title)
{
    CatalogEntry e;
    e.id = id;
    e.mediaKind = MediaKind::movie;
    e.title = title;
    e.normalizedTitle = normalizeTitle(title);
    return e;
}

} // namespace

TEST(TitleMatching, QueryVariantsAndScores)
{
    EXPECT_EQ(titleVariants("La Casa de Papel", {}), (QStringList{"la casa de papel", "lacasadepapel"}));
    // The first argument is the candidate and the second the query. A candidate that continues the
    // query gets 850 and one that holds it further in gets 700, but "office", which is merely a
    // part of the query, gets 100.
    EXPECT_EQ(titleMatchScore("the office us", "the office"), 850);
    EXPECT_EQ(titleMatchScore("office", "the office"), 100);
    EXPECT_EQ(titleMatchScore("the office", "the office"), 1000);
    EXPECT_EQ(titleMatchScore("best of the office", "the office"), 700);
    EXPECT_EQ(titleMatchScore("", "x"), 0);
}

TEST(TitleMatching, RankingWithYearsAndSecondaryTitle)
{
    auto candidate = [](const QString& id, const QString& title, std::optional<int> year) {
        CatalogEntry e = film(id, title);
        e.releaseYear = year;
        return e;
    };
    // "inception 2" against "inception" scores 850; "inception" itself 1000.
    const QList<CatalogEntry> candidates{candidate("a", "Inception 2", 2011), candidate("b", "Inception", 2010),
                                         candidate("c", "Unrelated", 2010), candidate("d", "Inception", std::nullopt)};
    // The year is read out of the last text, so the title compared is "inception". Entry "c" has
    // the right year but no matching title and is dropped, which leaves three of four.
    const auto ranked = rankTitleMatches(candidates, {}, {}, "Inception (2010)");
    ASSERT_EQ(ranked.size(), 3);
    EXPECT_EQ(ranked[0].entry.id, "b"); // 1000 + 150, clamped
    EXPECT_DOUBLE_EQ(ranked[0].confidence, 1.0);
    EXPECT_EQ(ranked[1].entry.id, "d"); // no year: 1000 stays
    EXPECT_EQ(ranked[2].entry.id, "a"); // 850 - 150
    EXPECT_DOUBLE_EQ(ranked[2].confidence, 0.7);
    EXPECT_EQ(ranked[2].matchKind, PlaybackMatchKind::titleFallback);
    EXPECT_EQ(ranked[0].matchedVariant, "inception");

    // 900 against a wrong year ends at 750; 100 ends at 0 and stays listed.
    CatalogEntry series = candidate("s", "Lost", 2011);
    series.normalizedSeriesTitle = "lost";
    series.normalizedTitle = "pilot part one";
    // The clamp comes after the whole sum: 1000 + 425 - 150 = 1275, which ends at 1.0. Clamping
    // before the year penalty would give 0.85.
    const auto withSecondary = rankTitleMatches({series}, {}, "Pilot", "Lost (2010)");
    ASSERT_EQ(withSecondary.size(), 1);
    // 1000 for the series name, half of 850 for the episode title, -150 for the year.
    EXPECT_DOUBLE_EQ(withSecondary[0].confidence, 1.0);
    // The year also counts without brackets. 100 - 150 is below zero and is raised to 0.0, yet the
    // entry stays in the list, unlike "Unrelated" above.
    CatalogEntry weak = candidate("w", "Office Party", 2011);
    const auto low = rankTitleMatches({weak}, {}, {}, "The Office 2010");
    ASSERT_EQ(low.size(), 1);
    EXPECT_DOUBLE_EQ(low[0].confidence, 0.0);

    QList<CatalogEntry> many;
    for (int i = 0; i < 30; ++i)
        many << candidate(QString::number(i), "Inception", std::nullopt);
    // All 30 entries match fully and have different ids, so the cut to 24 is the cap on the result
    // and not a merging of duplicates.
    EXPECT_EQ(rankTitleMatches(many, {}, {}, "Inception").size(), 24);
}
