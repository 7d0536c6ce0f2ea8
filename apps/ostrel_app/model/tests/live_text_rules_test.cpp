// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "model/live_text_rules.h"

#include <gtest/gtest.h>

#include <QString>

using namespace ostrel;

namespace {

struct TextCase {
    const char16_t* input;
    const char16_t* expected;
};

QString q(const char16_t* s) { return QString::fromUtf16(s); }

// Builds text from code points so the styled letters are unambiguous in the test source.
QString cps(std::initializer_list<char32_t> points)
{
    QString s;
    for (char32_t cp : points)
        s.append(QString::fromUcs4(&cp, 1));
    return s;
}

} // namespace

TEST(RepairMojibake, RepairsLatin1ReadUtf8AndKeepsWhatCannotBeRepaired)
{
    const TextCase cases[] = {
        {u"  Cin\u00C3\u00A9ma  ", u"Cin\u00E9ma"}, // "Ã©" -> "é"
        {u"T\u00C3\u00A9l\u00C3\u00A9 Star", u"T\u00E9l\u00E9 Star"},
        {u"  Plain name ", u"Plain name"}, // nothing suspicious
        {u"Brand\u2122 TV", u"Brand\u2122 TV"}, // ™ triggers, but is above 255
        {u"\u00C3 alone", u"\u00C3 alone"}, // malformed UTF-8 keeps the text
        {u"   ", u""},
        // A lead byte cut off at the end is malformed too, never dropped.
        {u"IRM\u00C3", u"IRM\u00C3"},
        {u"\u00C3", u"\u00C3"},
        {u"\u00C2", u"\u00C2"},
        {u"\u00E2", u"\u00E2"},
        {u"T\u00C3\u00A9l\u00C3\u00A9 \u00E2\u0080", u"T\u00C3\u00A9l\u00C3\u00A9 \u00E2\u0080"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(repairMojibake(q(c.input)), q(c.expected)) << q(c.input).toStdString();
}

TEST(LiveNameCleaning, NonEmptyNamesNeverComeBackEmpty)
{
    for (const char16_t* name : {u"   ", u"\t", u"\u00C3", u"IRM\u00C3", u"\u00A0"}) {
        EXPECT_FALSE(normalizeLiveChannelName(q(name)).isEmpty()) << q(name).toStdString();
        EXPECT_FALSE(normalizeLiveGroupName(q(name)).isEmpty()) << q(name).toStdString();
    }
    EXPECT_EQ(normalizeLiveChannelName(q(u"IRM\u00C3")), q(u"IRM\u00C3"));
}

TEST(FoldStyledCharacters, TableAndMathematicalRule)
{
    // Mathematical bold capitals C, A, N, A, L then modifier capitals H, D.
    const QString boldCanal = cps({0x1D402, 0x1D400, 0x1D40D, 0x1D400, 0x1D40B, U' ', 0x1D34, 0x1D30});
    EXPECT_EQ(foldStyledCharacters(boldCanal), QStringLiteral("CANAL HD"));
    EXPECT_EQ(normalizeLiveChannelName(boldCanal), QStringLiteral("CANAL"));

    EXPECT_EQ(foldStyledCharacters(cps({0x1D9C})), QStringLiteral("c")); // modifier small c
    EXPECT_EQ(foldStyledCharacters(cps({0x1D00, 0x0299, 0xA730, 0x028F})), QStringLiteral("ABFY"));
    EXPECT_EQ(foldStyledCharacters(cps({0x00B9, 0x2070, 0x207A, 0x2082, 0x2089})), QStringLiteral("10+29"));
    // Lower-case offsets, the digit block and positions that are not letters at all.
    EXPECT_EQ(foldStyledCharacters(cps({0x1D41A, 0x1D433, 0x1D434, 0x1D7CE, 0x1D7D7, 0x1D7D8, 0x1D7FF})),
              QStringLiteral("azA0909"));
    // Greek letters of the block follow the same rule (bold capital alpha: offset 680 % 52 = 4).
    EXPECT_EQ(foldStyledCharacters(cps({0x1D6A8})), QStringLiteral("E"));
    const QString plain = QString::fromUtf8("Nothing styled here \xC3\xA9");
    const QString folded = foldStyledCharacters(plain);
    EXPECT_EQ(folded, plain);
    EXPECT_EQ(folded.constData(), plain.constData()) << "an unchanged name must not be copied";
}

TEST(FoldStyledCharacters, WholeMathematicalBlockFoldsToAlphanumerics)
{
    for (char32_t cp = 0x1D400; cp <= 0x1D7FF; ++cp) {
        const QString out = foldStyledCharacters(cps({cp}));
        ASSERT_EQ(out.size(), 1);
        const char c = out.at(0).toLatin1();
        if (cp < 0x1D7CE) {
            const int offset = int(cp - 0x1D400) % 52;
            EXPECT_EQ(c, offset < 26 ? 'A' + offset : 'a' + offset - 26);
        } else {
            EXPECT_EQ(c, '0' + int(cp - 0x1D7CE) % 10);
        }
    }
}

TEST(NormalizeLiveChannelName, Steps)
{
    const TextCase cases[] = {
        {u"[UK] Sky News FHD", u"Sky News"},
        {u"FR: TF1", u"TF1"}, // FR removed, then the colon and blank
        {u"HD", u"HD"}, // emptied by the steps: base comes back
        {u"VF | Canal  Plus  4K", u"Canal Plus"},
        {u"Fr\u00E9quence Jazz", u"Fr\u00E9quence Jazz"}, // a word starting with Fr is not the tag FR
        {u"  Cin\u00C3\u00A9 SD ", u"Cin\u00E9"},
        {u"ARTE", u"ARTE"},
        // What a removed tag leaves broken goes with it: an emptied bracket pair, a separator
        // that tied the tag to a word.
        {u"CPAC (FR)", u"CPAC"},
        {u"IRIB UHD-HDR", u"IRIB HDR"},
        {u"TF1-HD", u"TF1"},
        {u"Sport [HD] 1", u"Sport 1"},
        {u"Sport (HD FR)", u"Sport"},
        {u"RTL-TVI", u"RTL-TVI"}, // a separator between two words stays
        {u"M6 (Suisse)", u"M6 (Suisse)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(normalizeLiveChannelName(q(c.input)), q(c.expected)) << q(c.input).toStdString();
}

TEST(NormalizeLiveGroupName, Steps)
{
    const TextCase cases[] = {
        {u"FR | Sports HD/SD", u"Sports"},
        {u"fr | Sports", u"fr | Sports"}, // the prefix must be two capitals
        {u"Ungrouped", u"Ungrouped"},
        {u"[VIP] Movies | TV", u"Movies"},
        {u"UK: News  Channels", u"News Channels"},
        {u"HD/SD", u"HD/SD"}, // emptied: base comes back
    };
    for (const auto& c : cases)
        EXPECT_EQ(normalizeLiveGroupName(q(c.input)), q(c.expected)) << q(c.input).toStdString();
}

TEST(TidyLiveLabel, EdgesAndBlankRuns)
{
    const TextCase cases[] = {
        {u"### Sports ###", u"Sports"},
        {u"\u2022\u2022 News \u2014 Live ==", u"News \u2014 Live"},
        {u" ~ a   b ~ ", u"a b"},
        {u"#####", u""},
        {u"\u00B7 Night\u00A0\u00A0Show\t|", u"Night Show"},
        {u"One\tTwo", u"One\tTwo"}, // a single blank stays as it is
        {u"\u180E-News-\u180E", u"News"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(tidyLiveLabel(q(c.input)), q(c.expected)) << q(c.input).toStdString();
}

TEST(AdultRules, LabelsAndGroups)
{
    struct Case {
        const char16_t* label;
        bool adult;
    };
    const Case cases[] = {
        {u"adult 18+", true},
        {u"+18", true},
        {u"Live ADULTS", true},
        {u"XXX", true},
        {u"xxx", true},
        {u"sexy", false},
        {u"XXL", false},
        {u"", false},
        {u"Essex", false},
        {u"|18| Night", true},
        {u"Night 18|", true},
        {u"Hentai-TV", true},
        {u"Adulte Fr\u00E9quence", true},
        {u"XXXX", true},
        {u"xxxxa", false},
        {u"Adultswim", false},
        {u"18+Club", false},
        {u"Club 18+", true},
        {u"EROTI\u212A", true}, // the Kelvin sign reads as K in any letter case
        {u"Cin\u00E9-sexe", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(isAdultLabel(q(c.label)), c.adult) << q(c.label).toStdString();
    EXPECT_FALSE(isAdultLabel(std::optional<QString>()));

    EXPECT_TRUE(isAdultGroup(5, 10, QStringLiteral("Movies")));
    EXPECT_FALSE(isAdultGroup(4, 10, QStringLiteral("Movies")));
    EXPECT_FALSE(isAdultGroup(0, 0, QStringLiteral("Movies")));
    EXPECT_TRUE(isAdultGroup(0, 0, QStringLiteral("XXX")));
}

TEST(IsSeparatorRow, MarksAndFrames)
{
    struct Case {
        const char16_t* name;
        bool separator;
    };
    const Case cases[] = {
        {u"=====", true},     {u"### News ###", true}, {u"## News ##", true},
        {u"# News #", false}, {u"*News*", false},      {u"     ", false},
        {u"", false},         {u"BBC One", false},     {u"\u2588\u2588\u2588 SPORT \u2593\u2593\u2593", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(isSeparatorRow(q(c.name)), c.separator) << q(c.name).toStdString();
}
