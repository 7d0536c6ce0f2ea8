// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "text_fitting.h"

#include <gtest/gtest.h>

#include <QFont>
#include <QFontMetricsF>

namespace ostrel {
namespace {

QFont inter(int pixels)
{
    QFont font(QStringLiteral("Inter"));
    font.setPixelSize(pixels);
    return font;
}

TEST(StatusTextFit, CutsAfterTheLastWholeWordAndDropsTheSeparatorBeforeIt)
{
    const QFont font = inter(14);
    const QFontMetricsF metrics(font);
    struct Case {
        QString text;
        QString widthOf; // the box is just narrower than this prefix with its ellipsis
        QString expected;
    };
    const QString ell(QChar(0x2026));
    for (const Case& c : {
             Case{"Breaking News - Live Coverage Tonight", "Breaking News - Live", "Breaking News" + ell},
             Case{"Sport | Football Highlights Of The Week", "Sport | Football", "Sport" + ell},
             Case{"Films · Drama · Classics Remastered", "Films · Drama · Classics", "Films · Drama" + ell},
         }) {
        const double width = metrics.horizontalAdvance(c.widthOf + ell) - 1;
        const FittedStatusText fitted = fitStatusText(c.text, font, width, 1);
        EXPECT_EQ(fitted.text, c.expected) << c.text.toStdString();
        EXPECT_TRUE(fitted.shortened);
        EXPECT_FALSE(fitted.singleLine);
    }

    // Fits in two lines: unchanged.
    const FittedStatusText whole = fitStatusText("Two short lines of text", font, 120, 2);
    EXPECT_EQ(whole.text, "Two short lines of text");
    EXPECT_FALSE(whole.shortened);
    // A word wider than the box: one line with an end ellipsis.
    const FittedStatusText wide = fitStatusText("Supercalifragilistic word", font, 60, 2);
    EXPECT_TRUE(wide.singleLine && wide.elide && wide.shortened);
    // No finite width or no word: as it is.
    EXPECT_FALSE(fitStatusText("Anything", font, std::numeric_limits<double>::infinity(), 2).shortened);
    EXPECT_FALSE(fitStatusText("   ", font, 10, 2).shortened);
}

TEST(MiddleEllipsisFit, KeepsAboutFiftyFivePercentAtTheStart)
{
    const QFont font = inter(14);
    const QFontMetricsF metrics(font);
    const QString name = QStringLiteral("Holiday.Recording.From.The.Beach.Summer.2024.Final.Cut.mkv");
    const FittedMiddleText fitted = fitMiddleEllipsis(name, font, metrics.horizontalAdvance(name) / 2);
    ASSERT_FALSE(fitted.elideEnd);
    const qsizetype cut = fitted.text.indexOf(QChar(0x2026));
    ASSERT_GT(cut, 0);
    const qsizetype head = cut;
    const qsizetype tail = fitted.text.size() - cut - 1;
    EXPECT_EQ(head, std::lround(0.55 * double(head + tail)));
    EXPECT_TRUE(name.startsWith(fitted.text.left(head)));
    EXPECT_TRUE(name.endsWith(fitted.text.right(tail)));
    EXPECT_LE(metrics.horizontalAdvance(fitted.text), metrics.horizontalAdvance(name) / 2);

    EXPECT_EQ(fitMiddleEllipsis(name, font, 10000).text, name);
    // Too narrow to keep 6 characters of the tail: end ellipsis instead.
    EXPECT_TRUE(fitMiddleEllipsis(name, font, metrics.horizontalAdvance("Holiday.R")).elideEnd);
}

TEST(BalancedTextFit, NarrowsUntilTheLastLineHoldsTwoWords)
{
    const QFont font = inter(12);
    const QString text = QStringLiteral("Your playlist was saved but some channels could not be read correctly");
    // Find a width at which the last line is one lone word.
    double lonely = 0;
    for (double width = 120; width < 400 && lonely == 0; width += 1) {
        const double balanced = balancedTextWidth(text, font, width);
        if (balanced < width)
            lonely = width;
    }
    ASSERT_GT(lonely, 0) << "no width ends on a lone word";
    const double balanced = balancedTextWidth(text, font, lonely);
    EXPECT_EQ(laidOutLineCount(text, font, balanced), laidOutLineCount(text, font, lonely));
    EXPECT_GE(balanced, 0.6 * lonely);
    EXPECT_EQ(std::fmod(lonely - balanced, 4.0), 0.0);
    // One line, a blank text or no finite width: the full width.
    EXPECT_EQ(balancedTextWidth("Short", font, 300), 300);
    EXPECT_EQ(balancedTextWidth("  ", font, 300), 300);
}

TEST(GroupedCount, GroupsOfThreeWithANarrowNoBreakSpace)
{
    const QString gap(QChar(0x202F));
    EXPECT_EQ(groupedCount(0), "0");
    EXPECT_EQ(groupedCount(999), "999");
    EXPECT_EQ(groupedCount(1000), "1" + gap + "000");
    EXPECT_EQ(groupedCount(1234567), "1" + gap + "234" + gap + "567");
    EXPECT_EQ(groupedCount(-1234), "-1" + gap + "234");
}

} // namespace
} // namespace ostrel
