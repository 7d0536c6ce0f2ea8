// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "titles/language_detection.h"
#include "titles/title_tables.h"

#include "support/qt_print.h"

#include <gtest/gtest.h>

using namespace ostrel;

namespace {

// Builds an expected set out of Latin-1 literals. insert() gives false for a code it does not
// know, as "xx" shows further down, so a mistyped code in a table row fails here instead of
// quietly shrinking the expected set. The check is an EXPECT because gtest's ASSERT macros return
// void and cannot be used in a function that returns a value.
LanguageCodeSet codes(std::initializer_list<const char*> list)
{
    LanguageCodeSet s;
    for (const char* c : list)
        EXPECT_TRUE(s.insert(QString::fromLatin1(c))) << c;
    return s;
}

// Goes through codes(), so a row that names an unknown code fails even if detection returns the
// same shortened set.
LanguageDetection explicitOf(std::initializer_list<const char*> list)
{
    return LanguageDetection::explicitCodes(codes(list));
}

// Renders a detection for failure messages: French and English with the multi flag set reads
// "explicit{en,fr} multi". A signal other than explicit_ prints as neutral. The toStdString() in
// the middle turns the chain into std::string concatenation; two plain literals could not be
// added.
std::string describe(const LanguageDetection& d)
{
    return (d.signal == PlaybackLanguageSignal::explicit_ ? "explicit{" : "neutral{") + d.codes.joined().toStdString() +
           (d.multi ? "} multi" : "}");
}

// A source whose groups carry the tags FR and EN but never "it".
GroupLanguageTable tableWithoutIt() { return pickDominantLanguage({"FR | Films", "EN | Movies"}); }

TEST(DetectLanguage, Table)
{
    // The rows use three states of the table argument that must not be mixed up. With nullptr, "IT
    // - Movie" is taken as Italian; with a table that lacks the tag, or with an empty table, the
    // same title stays neutral.
    const GroupLanguageTable noIt = tableWithoutIt();
    const GroupLanguageTable empty;
    GroupLanguageTable french;
    // Sets a dominant language and no tags. Dereferencing the result of indexOf relies on "fr"
    // being a known code. The row "Movie" then gets fr from the table alone, which leaves the
    // signal neutral although the set is not empty.
    french.setDominantIndex(*LanguageCodeSet::indexOf(u"fr"));
    // The table pointer does not own anything. It points at the locals above, which therefore have
    // to be declared before the cases.
    struct Case {
        QString group;
        QString name;
        const GroupLanguageTable* table;
        LanguageDetection expected;
    };
    // Several rows come in pairs that show how the group steers the title. "CH - Movie" alone
    // means de, fr and it, while the group "German Filme" narrows it to de. "NF - Movie" says
    // nothing, so "Films Français" in the group decides. "TL: Movie" becomes te because the group
    // opens with [IN]. "DUAL" alone is neutral, but the group "DUAL AUDIO" makes it multi.
    const Case cases[] = {
        {"", "Movie MULTI 1080p", nullptr, LanguageDetection::multiLanguage()},
        {"", "Movie DUAL", nullptr, LanguageDetection::neutralLanguage()},
        {"DUAL AUDIO", "Movie DUAL", nullptr, LanguageDetection::multiLanguage()},
        {"", "Movie DualAudio", nullptr, LanguageDetection::multiLanguage()},
        {"", "FR - Movie", nullptr, explicitOf({"fr"})},
        {"", "NF - Movie", nullptr, LanguageDetection::neutralLanguage()},
        {"Films Français", "NF - Movie", nullptr, explicitOf({"fr"})},
        {"", "IT - Movie", &noIt, LanguageDetection::neutralLanguage()},
        {"", "IT - Movie", nullptr, explicitOf({"it"})},
        {"", "IT - Movie", &empty, LanguageDetection::neutralLanguage()},
        {"[IN] TL | Movies", "TL: Movie", nullptr, explicitOf({"te"})},
        {"", "Movie VOSTFR", nullptr, explicitOf({"fr"})},
        {"", "Film Lektor PL", nullptr, explicitOf({"pl"})},
        {"", "Film sinhronizovano", nullptr, explicitOf({"sr", "hr", "bs"})},
        {"", "IN - Movie", nullptr, explicitOf({"hi"})},
        {"Hindi Movies", "IN - Movie", nullptr, explicitOf({"hi"})},
        {"German Filme", "CH - Movie", nullptr, explicitOf({"de"})},
        {"", "CH - Movie", nullptr, explicitOf({"de", "fr", "it"})},
        {"", "MULTI - Movie", nullptr, LanguageDetection::multiLanguage()},
        {"", "Фильм", nullptr, explicitOf({"ru"})},
        {"", "Movie", &french, LanguageDetection{PlaybackLanguageSignal::neutral, codes({"fr"}), false}},
        {"|EXYU| Filmovi", "Movie", nullptr, explicitOf({"sr", "hr", "bs"})},
        {"VOD | Español", "Movie", nullptr, explicitOf({"es"})},
        {"", "", nullptr, LanguageDetection::neutralLanguage()},
        // Accented words keep their letters: never the tag "fr" or "vf".
        {"Fréquence Jazz", "Fréquence Terre", nullptr, LanguageDetection::neutralLanguage()},
        {"", "Vfǫ Movie", nullptr, LanguageDetection::neutralLanguage()},
    };
    for (const auto& c : cases) {
        // Kept in a variable so that the message prints the very result that was compared.
        const auto got = detectLanguage(c.group, c.name, c.table);
        EXPECT_EQ(got, c.expected) << c.group.toStdString() << " / " << c.name.toStdString() << ": got "
                                   << describe(got) << ", want " << describe(c.expected);
    }
}

// A single telling letter can outrank the rest of the text. "千と千尋の神隠し" has five kanji and three
// kana and is still ja, while kanji alone give zh. Plain Cyrillic falls to ru unless a Serbian,
// Ukrainian or Macedonian letter turns up. The Arabic and Persian rows differ in the yeh only, and
// the Urdu row holds the Persian yeh too, so its own letter has to win over fa.
TEST(ScriptLanguage, Table)
{
    struct Case {
        QString text;
        std::optional<QString> expected;
    };
    const Case cases[] = {
        {"東京物語", QString("zh")},
        {"となりのトトロ", QString("ja")},
        {"千と千尋の神隠し", QString("ja")},
        {"Фильм", QString("ru")},
        {"Ђаво", QString("sr")},
        {"Її", QString("uk")},
        {"ЃЅ", QString("mk")},
        {"Ταινία", QString("el")},
        {"Latin Latin Latin Latin Ελληνικά", std::nullopt}, // one word in five
        {"סרט", QString("he")},
        {"فيلم", QString("ar")},
        {"فیلم", QString("fa")},
        {"ٹیلی", QString("ur")},
        {"Người đẹp", QString("vi")},
        {"기생충", QString("ko")},
        {"ภาพยนตร์", QString("th")},
        {"Movie", std::nullopt},
        {"", std::nullopt},
        {"12345 !!", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(scriptLanguage(c.text), c.expected) << c.text.toStdString();
}

// The tag comes back in the case it was written in, unlike groupBracketTag, which lower-cases. In
// a pair such as "UK-EN" the second half wins when it is a language; "XX" is none, so "UK-XX"
// falls back to "UK". A word of nine letters before a colon is no tag.
TEST(LeadingTags, TitleLeadingTag)
{
    struct Case {
        QString text;
        std::optional<QString> expected;
    };
    const Case cases[] = {
        {"[FR] Movie", QString("FR")},     {"(VOSTFR) Movie", QString("VOSTFR")},
        {"UK-EN: Movie", QString("EN")},   {"UK-XX: Movie", QString("UK")},
        {"DE | Movie", QString("DE")},     {"A+ - Movie", QString("A+")},
        {"Movie", std::nullopt},           {"", std::nullopt},
        {"FRÉQUENCE: Jazz", std::nullopt}, {"ABCDEFGHI: x", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(titleLeadingTag(c.text), c.expected) << c.text.toStdString();
}

// Reads just the first bracket: "[IN] TL | Movies" gives "in" and leaves TL alone. Square brackets
// and pipes both count, and spaces around or inside them are trimmed. Empty brackets and a
// ten-letter word give no tag.
TEST(LeadingTags, GroupBracketTag)
{
    struct Case {
        QString text;
        std::optional<QString> expected;
    };
    const Case cases[] = {
        {"[IN] TL | Movies", QString("in")},
        {"|EXYU| Filmovi", QString("exyu")},
        {" [ FR ] x", QString("fr")},
        {"No tag", std::nullopt},
        {"[]x", std::nullopt},
        {"[TOOLONGTAG] x", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(groupBracketTag(c.text), c.expected) << c.text.toStdString();
}

// The bracket is context that can change what a short tag means: "gr" is el alone but gu under
// "in", and "tl" turns from tl into te. An unknown tag gives an empty set, not an error.
TEST(TagLanguages, Table)
{
    const GroupLanguageTable noIt = tableWithoutIt();
    // Only the presence of the IT tag matters here. With one group in two, Italian is far from
    // dominant, yet the ambiguous tag "it" is accepted because the source itself uses it.
    GroupLanguageTable withIt = pickDominantLanguage({"IT | Film", "FR | Films"});
    struct Case {
        QString tag;
        QString bracket;
        const GroupLanguageTable* table;
        LanguageCodeSet expected;
    };
    const Case cases[] = {
        {"tl", "in", nullptr, codes({"te"})},
        {"tl", "", nullptr, codes({"tl"})},
        {"gr", "in", nullptr, codes({"gu"})},
        {"gr", "", nullptr, codes({"el"})},
        {"sc", "sca", nullptr, codes({"sv", "da", "no"})},
        {"it", "", &noIt, {}},
        {"it", "", &withIt, codes({"it"})},
        {"it", "", nullptr, codes({"it"})},
        {"ex", "", nullptr, codes({"sr", "hr", "bs"})},
        {"zz", "", nullptr, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(tagLanguages(c.tag, c.bracket, c.table), c.expected) << c.tag.toStdString();
}

// Works on the group title alone, without a table. A tag that names no language does not end the
// search: in "NF | Films Français" the later word still gives fr. Letters are enough as well, so
// "Кино" gives ru with no tag or known word in Latin script.
TEST(GroupWordLanguages, Table)
{
    struct Case {
        QString text;
        LanguageDetection expected;
    };
    const Case cases[] = {
        {"DUAL AUDIO", LanguageDetection::multiLanguage()},
        {"MULTI | Films", LanguageDetection::multiLanguage()},
        {"FR | Films", explicitOf({"fr"})},
        {"NF | Films Français", explicitOf({"fr"})},
        {"Nordic Movies", explicitOf({"sv", "da", "no"})},
        {"IN | Movies", explicitOf({"hi"})},
        {"Кино", explicitOf({"ru"})},
        {"Movies", LanguageDetection::neutralLanguage()},
    };
    // gtest evaluates the streamed part only on a failure, so the second call to
    // groupWordLanguages costs nothing when the row passes.
    for (const auto& c : cases)
        EXPECT_EQ(groupWordLanguages(c.text), c.expected)
            << c.text.toStdString() << " got " << describe(groupWordLanguages(c.text));
}

// Seven French groups in ten are exactly 70 percent and already make French dominant, so the limit
// is inclusive.
TEST(PickDominantLanguage, SeventyPercentRule)
{
    QStringList groups;
    for (int i = 0; i < 7; ++i)
        groups << QStringLiteral("FR | Films %1").arg(i);
    for (int i = 0; i < 3; ++i)
        groups << QStringLiteral("EN | Movies %1").arg(i);
    const GroupLanguageTable table = pickDominantLanguage(groups);
    EXPECT_EQ(table.dominant(), QString("fr"));
    // The French groups come first in the list, yet "en" leads: tags are returned in sorted order,
    // not in the order they were met.
    EXPECT_EQ(table.tags(), (QStringList{"en", "fr"}));
    // Fatal on purpose, since the next line dereferences the pointer.
    ASSERT_NE(table.languagesOfTag(u"fr"), nullptr);
    EXPECT_EQ(*table.languagesOfTag(u"fr"), codes({"fr"}));

    // Swaps one French group for an English one, which keeps the total at ten and moves the share
    // from 7 to 6.
    groups.removeAt(0);
    groups << QStringLiteral("EN | Movies 9");
    EXPECT_EQ(pickDominantLanguage(groups).dominant(), std::nullopt); // 6 against 4
}

// One XY group has a German word and the other a French one, so the tag points to two languages
// and is given none. The blank title and "Plain" add no tag.
TEST(PickDominantLanguage, TagsWithSeveralLanguagesAreDropped)
{
    const GroupLanguageTable table =
        pickDominantLanguage({"XY | Filme", "XY | Films Français", "NF | Movies", "  ", "Plain"});
    EXPECT_EQ(table.tags(), (QStringList{"xy"})); // the service tag is no group tag
    // A null result does not mean the tag is absent: "xy" is listed by tags() and still has no
    // languages.
    EXPECT_EQ(table.languagesOfTag(u"xy"), nullptr);
    EXPECT_EQ(table.dominant(), std::nullopt); // de and fr, one each
    EXPECT_TRUE(pickDominantLanguage({}).isEmpty());
}

TEST(AliasAndServiceTags, Table)
{
    EXPECT_EQ(languageCodeForAlias(u"fr"), QString("fr"));
    EXPECT_EQ(languageCodeForAlias(u"jpn"), QString("ja"));
    // The second half decides for this alias: es, not Arabic.
    EXPECT_EQ(languageCodeForAlias(u"ar_es"), QString("es"));
    // An alias can map to a longer code than itself, so callers must not assume two letters.
    EXPECT_EQ(languageCodeForAlias(u"by"), QString("be_by"));
    EXPECT_EQ(languageCodeForAlias(u"mm"), QString("my_mm"));
    EXPECT_EQ(languageCodeForAlias(u"zz"), std::nullopt);
    EXPECT_EQ(languageCodeForAlias(u""), std::nullopt);
    // Matching ignores case, and the plus sign in "canal+" and "D+" belongs to the tag.
    EXPECT_TRUE(isServiceOrCountryTag(u"Netflix"));
    EXPECT_TRUE(isServiceOrCountryTag(u"canal+"));
    EXPECT_TRUE(isServiceOrCountryTag(u"D+"));
    EXPECT_FALSE(isServiceOrCountryTag(u"fr"));
}

// Pins the row counts, so adding or dropping a table row has to be matched by a new number here.
// The loop at the end compares each code with its neighbour using a strict less-than, which rules
// out duplicates as well as a wrong order.
TEST(LanguageTables, HoldTheListedRows)
{
    const auto& t = titles_detail::titleTables();
    EXPECT_EQ(t.serviceOrCountryTags.size(), 86u);
    EXPECT_EQ(t.ambiguousTags.size(), 23u);
    EXPECT_EQ(t.strongReleaseTags.size(), 22u);
    EXPECT_EQ(t.multiCountryTags.size(), 15u);
    EXPECT_EQ(t.aliasCodes.size(), 247u);
    EXPECT_EQ(t.groupWords.size(), 164u);
    EXPECT_EQ(t.multiTags.size(), 7u);
    EXPECT_EQ(t.countryTagTables.size(), 6u);
    // The code list is sorted so sets iterate in ascending order.
    for (int i = 1; i < LanguageCodeSet::knownCodeCount(); ++i)
        EXPECT_LT(LanguageCodeSet::codeAt(i - 1), LanguageCodeSet::codeAt(i));
}

// The codes go in as fr, en, be_by and come out sorted, so two sets with the same content join to
// the same string however they were filled.
TEST(LanguageCodeSetTest, JoinsInAscendingOrder)
{
    LanguageCodeSet s;
    s.insert(u"fr");
    s.insert(u"en");
    s.insert(u"be_by");
    EXPECT_EQ(s.joined(), "be_by,en,fr");
    EXPECT_EQ(s.toStringList(), (QStringList{"be_by", "en", "fr"}));
    // An unknown code is refused through the return value and nothing else; codes() above depends
    // on that.
    EXPECT_FALSE(s.insert(u"xx"));
    EXPECT_EQ(LanguageCodeSet().joined(), "");
}

} // namespace
