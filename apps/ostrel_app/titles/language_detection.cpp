// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "titles/language_detection.h"

#include "titles/text_scan.h"
#include "titles/title_tables.h"

#include <QVarLengthArray>

#include <algorithm>
#include <array>

namespace ostrel {

using namespace titles_detail;

namespace {

// A token key that may be absent (a tag that is in no table because it is not short ASCII).
struct Tag {
    bool present = false; // the text has such a tag
    bool packed = false; // and it fits a table key
    // Meaningful only while packed is true.
    TokenKey key;
};

// A tag that does not pack still counts as present, but the lookups below then find nothing for
// it.
Tag lowerTag(QStringView tag)
{
    Tag t;
    t.present = true;
    t.packed = packLowerTokenKey(tag, t.key);
    return t;
}

bool isMultiTag(const Tag& t) { return t.packed && titleTables().multiTags.find(t.key); }
bool isMultiCountry(const Tag& t) { return t.packed && titleTables().multiCountryTags.find(t.key); }
bool isService(const Tag& t) { return t.packed && titleTables().serviceOrCountryTags.find(t.key); }

// The tokens of a text: lower-cased, folded, cut at anything that is not a letter, digit, mark
// or "+". A token with letters beyond ASCII stays whole and so never matches an ASCII tag.
template <typename F> bool forEachToken(QStringView text, F&& f)
{
    // Holds the current token in folded form. A token longer than this is skipped whole, never
    // matched by its first part.
    char16_t buf[maxTokenKeyLength];
    qsizetype n = 0;
    bool fits = true;
    bool inToken = false;
    // Ends the current token: passes it to f if it fits a key, resets the state and returns f's
    // answer, where true stops the scan. Separators in a row also come here, so it does nothing
    // when no token is open.
    auto flush = [&]() -> bool {
        bool stop = false;
        if (inToken && fits && n > 0) {
            TokenKey key;
            if (packTokenKey(QStringView(buf, n), key))
                stop = f(key);
        }
        n = 0;
        fits = true;
        inToken = false;
        return stop;
    };
    auto put = [&](char16_t c) {
        if (n >= maxTokenKeyLength)
            fits = false;
        else
            buf[n++] = c;
    };
    for (qsizetype i = 0; i < text.size();) {
        const CodePoint cp = codePointAt(text, i);
        i += cp.length;
        const char32_t c = cp.value;
        if (c < 0x80) {
            if (isAsciiAlnum(c) || c == u'+') {
                inToken = true;
                put(char16_t(lowerCp(c)));
            } else if (flush()) {
                return true;
            }
            continue;
        }
        if (!isWordCp(c)) {
            if (flush())
                return true;
            continue;
        }
        inToken = true;
        const char32_t lower = lowerCp(c);
        if (const char* r = foldReplacement(lower)) {
            for (; *r; ++r)
                put(char16_t(*r));
        } else {
            // The token stays open but can no longer match. Cutting it here would turn the ASCII
            // letters around this one into tokens of their own.
            fits = false;
        }
    }
    // The text may end inside a token, which still has to be reported.
    return flush();
}

bool isTagLetter(char16_t c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'+'; }

// Gives 0 when i is at or past the end, so callers may pass the index right after a delimiter.
qsizetype tagLetterRun(QStringView s, qsizetype i)
{
    qsizetype j = i;
    while (j < s.size() && isTagLetter(s[j].unicode()))
        ++j;
    return j - i;
}

// "\s*[-|:]" from i.
bool delimiterFollows(QStringView s, qsizetype i)
{
    while (i < s.size() && isSpaceChar(s[i].unicode()))
        ++i;
    return i < s.size() && (s[i] == u'-' || s[i] == u'|' || s[i] == u':');
}

// Tries three shapes in order: an enclosed tag ("|FR|"), two parts before a delimiter ("AB-FR:")
// and a bare tag before one ("FR - "). The result is a view into text and must not outlive it.
std::optional<QStringView> leadingTagView(QStringView text)
{
    const QStringView s = trimView(text);
    if (s.isEmpty())
        return std::nullopt;
    // The closing sign need not match the opening one, so "[FR|" gives "FR" too. If this shape
    // fails, no other can match, because the text does not start with a tag letter.
    if (s[0] == u'|' || s[0] == u'[' || s[0] == u'(') {
        const qsizetype run = tagLetterRun(s, 1);
        if (run >= 1 && run <= 12 && 1 + run < s.size()) {
            const QChar close = s[1 + run];
            if (close == u'|' || close == u']' || close == u')')
                return s.mid(1, run);
        }
    }
    const qsizetype run1 = tagLetterRun(s, 0);
    if (run1 >= 1 && run1 <= 12 && run1 < s.size() && s[run1] == u'-') {
        const qsizetype run2 = tagLetterRun(s, run1 + 1);
        // The second part wins only if it is a known language alias. In "AB-FR: Name" the runs are
        // 2 and 2 and the colon follows, so the tag is "FR" when the table has it, else "AB".
        if (run2 >= 1 && run2 <= 8 && delimiterFollows(s, run1 + 1 + run2)) {
            const QStringView second = s.mid(run1 + 1, run2);
            TokenKey key;
            if (packLowerTokenKey(second, key) && titleTables().aliasCodes.find(key))
                return second;
            return s.mid(0, run1);
        }
    }
    // Also reached when a two-part form has no delimiter after it: "AB-CD name" gives "AB", since
    // its own hyphen serves as the delimiter. The bare form allows 8 letters, not 12.
    if (run1 >= 1 && run1 <= 8 && delimiterFollows(s, run1))
        return s.mid(0, run1);
    return std::nullopt;
}

Tag leadingTag(QStringView text)
{
    const auto v = leadingTagView(text);
    return v ? lowerTag(*v) : Tag{};
}

// Unlike the leading tag, this one may hold any characters, spaces and digits included. The
// closing sign must come at index 9 or before, which leaves room for 8 characters; an empty pair
// such as "||" gives none.
std::optional<QStringView> bracketTagView(QStringView groupTitle)
{
    const QStringView s = trimView(groupTitle);
    if (s.isEmpty() || (s[0] != u'|' && s[0] != u'['))
        return std::nullopt;
    for (qsizetype i = 1; i < s.size() && i <= 9; ++i) {
        if (s[i] == u'|' || s[i] == u']') {
            if (i == 1)
                return std::nullopt;
            return trimView(s.mid(1, i - 1));
        }
    }
    return std::nullopt;
}

// Asks the most specific source first: the table of the country named in the group's bracket, then
// what was learned from this source's groups, then the general aliases and multi-country tags. An
// empty set means that the tag settles nothing.
LanguageCodeSet tagLanguagesOf(const Tag& tag, const Tag& bracket, const GroupLanguageTable* table)
{
    if (!tag.packed)
        return {};
    const auto& t = titleTables();
    if (bracket.packed) {
        if (const auto* country = t.countryTagTables.find(bracket.key))
            if (const auto* codes = country->find(tag.key))
                return *codes;
    }
    if (table) {
        if (const auto* codes = table->languagesOfTag(tag.key); codes && !codes->isEmpty())
            return *codes;
    }
    LanguageCodeSet codes;
    if (const auto* alias = t.aliasCodes.find(tag.key))
        codes = LanguageCodeSet::of(*alias);
    else if (const auto* row = t.multiCountryTags.find(tag.key))
        codes = *row;
    if (codes.isEmpty())
        return {};
    // An ambiguous tag counts only if the source's own group titles use it as a tag. Without a
    // table there is nothing to check against, and it is accepted.
    if (t.ambiguousTags.find(tag.key) && table && !table->hasTag(tag.key))
        return {};
    return codes;
}

// These values index counts, firstSeen and kScriptCodes, so a new key needs an entry at the same
// position in kScriptCodes and must stand before kScriptKeyCount.
enum ScriptKey : int {
    kLatinVi,
    kArabic,
    kCyrillic,
    kEl,
    kHy,
    kHe,
    kHi,
    kBn,
    kPa,
    kGu,
    kOr,
    kTa,
    kTe,
    kKn,
    kMl,
    kSi,
    kTh,
    kLo,
    kMyMm,
    kKa,
    kAm,
    kKm,
    kJa,
    kKo,
    kZh,
    kScriptKeyCount
};

// Expects a lower-cased code point: 273, 417 and 432 are listed singly, and their capitals would
// be missed. Returns -1 for anything outside the listed ranges.
int scriptKeyOf(char32_t c)
{
    if ((c >= 7840 && c <= 7929) || c == 273 || c == 417 || c == 432)
        return kLatinVi;
    if ((c >= 1536 && c <= 1791) || (c >= 1872 && c <= 1919) || (c >= 2208 && c <= 2303) ||
        (c >= 64336 && c <= 65023) || (c >= 65136 && c <= 65279))
        return kArabic;
    if ((c >= 1024 && c <= 1327) || (c >= 42560 && c <= 42655))
        return kCyrillic;
    if (c >= 880 && c <= 1023)
        return kEl;
    if (c >= 1328 && c <= 1423)
        return kHy;
    if ((c >= 1424 && c <= 1535) || (c >= 64285 && c <= 64335))
        return kHe;
    if (c >= 2304 && c <= 2431)
        return kHi;
    if (c >= 2432 && c <= 2559)
        return kBn;
    if (c >= 2560 && c <= 2687)
        return kPa;
    if (c >= 2688 && c <= 2815)
        return kGu;
    if (c >= 2816 && c <= 2943)
        return kOr;
    if (c >= 2944 && c <= 3071)
        return kTa;
    if (c >= 3072 && c <= 3199)
        return kTe;
    if (c >= 3200 && c <= 3327)
        return kKn;
    if (c >= 3328 && c <= 3455)
        return kMl;
    if (c >= 3456 && c <= 3583)
        return kSi;
    if (c >= 3584 && c <= 3711)
        return kTh;
    if (c >= 3712 && c <= 3839)
        return kLo;
    if (c >= 4096 && c <= 4255)
        return kMyMm;
    if (c >= 4256 && c <= 4351)
        return kKa;
    if (c >= 4608 && c <= 4991)
        return kAm;
    if (c >= 6016 && c <= 6143)
        return kKm;
    if ((c >= 12352 && c <= 12543) || (c >= 65382 && c <= 65437))
        return kJa;
    if ((c >= 44032 && c <= 55215) || (c >= 4352 && c <= 4607) || (c >= 12592 && c <= 12687))
        return kKo;
    if ((c >= 19968 && c <= 40959) || (c >= 13312 && c <= 19903))
        return kZh;
    return -1;
}

// Such letters name no language but count in the total that the winning script is measured
// against. The last range overlaps one of kLatinVi, so scriptKeyOf has to be asked first.
bool isUnkeyedLatinLetter(char32_t c)
{
    return (c >= 65 && c <= 90) || (c >= 97 && c <= 122) || (c >= 192 && c <= 591) || (c >= 7680 && c <= 7935);
}

// In the order of ScriptKey. The two null entries are the Arabic and Cyrillic scripts, which
// several languages share and which are told apart by single letters.
const char* const kScriptCodes[kScriptKeyCount] = {
    "vi", nullptr, nullptr, "el", "hy", "he",    "hi", "bn", "pa", "gu", "or", "ta", "te",
    "kn", "ml",    "si",    "th", "lo", "my_mm", "ka", "am", "km", "ja", "ko", "zh",
};

int codeIndexOf(const char* code) { return knownCodeIndex(code); }

// -1 when the script settles nothing.
int scriptLanguageIndex(QStringView text)
{
    // Pure ASCII has Latin letters and no keyed script: the common case ends here.
    bool ascii = true;
    for (QChar ch : text)
        if (ch.unicode() >= 0x80) {
            ascii = false;
            break;
        }
    if (ascii)
        return -1;

    std::array<int, kScriptKeyCount> counts{};
    // The rank in which each script first appeared, or -1; it breaks ties between equal counts.
    std::array<int, kScriptKeyCount> firstSeen{};
    firstSeen.fill(-1);
    int order = 0;
    // Counts keyed and plain Latin letters; digits, spaces and punctuation stay out of the share.
    int letters = 0;
    bool kana = false;
    int serbian = 0, macedonian = 0, ukrainian = 0;
    bool urdu = false, pashto = false, persian = false;
    for (qsizetype i = 0; i < text.size();) {
        const CodePoint cp = codePointAt(text, i);
        i += cp.length;
        const char32_t c = lowerCp(cp.value);
        const int key = scriptKeyOf(c);
        if (key < 0) {
            if (isUnkeyedLatinLetter(c))
                ++letters;
            continue;
        }
        ++letters;
        if (counts[key]++ == 0)
            firstSeen[key] = order++;
        if ((c >= 12352 && c <= 12543) || (c >= 65382 && c <= 65437))
            kana = true;
        if (key == kCyrillic) {
            // Letters found in both Serbian and Macedonian raise both counters, so they cancel out
            // when the two are compared and only the letters of one language tip the balance.
            switch (c) {
            case 1106:
            case 1115:
                ++serbian;
                break;
            case 1107:
            case 1109:
            case 1116:
                ++macedonian;
                break;
            case 1108:
            case 1110:
            case 1111:
            case 1169:
                ++ukrainian;
                break;
            case 1112:
            case 1113:
            case 1114:
            case 1119:
                ++serbian;
                ++macedonian;
                break;
            default:
                break;
            }
        } else if (key == kArabic) {
            // Flags suffice here, as a single distinctive letter decides between the languages of
            // this script.
            switch (c) {
            case 1657:
            case 1672:
            case 1681:
            case 1722:
            case 1729:
            case 1746:
                urdu = true;
                break;
            case 1660:
            case 1673:
            case 1683:
            case 1686:
            case 1690:
            case 1707:
            case 1724:
                pashto = true;
                break;
            case 1662:
            case 1670:
            case 1688:
            case 1705:
            case 1711:
            case 1740:
                persian = true;
                break;
            default:
                break;
            }
        }
    }
    // With no keyed letter at all, as in "Café", accented Latin alone settles nothing.
    if (letters == 0 || order == 0)
        return -1;
    // Japanese and Chinese share the Han characters, so any kana turns them all into Japanese: 1
    // kana and 5 Han give 6 for Japanese and 0 for Chinese. Without this, a title with few kana
    // would count as Chinese.
    if (kana && counts[kZh] > 0) {
        if (counts[kJa] == 0)
            firstSeen[kJa] = firstSeen[kZh];
        else
            firstSeen[kJa] = std::min(firstSeen[kJa], firstSeen[kZh]);
        counts[kJa] += counts[kZh];
        counts[kZh] = 0;
    }
    int best = -1;
    for (int k = 0; k < kScriptKeyCount; ++k) {
        if (counts[k] == 0)
            continue;
        if (best < 0 || counts[k] > counts[best] || (counts[k] == counts[best] && firstSeen[k] < firstSeen[best]))
            best = k;
    }
    // The winner needs at least a third of all letters. 2 of 6 pass (6 is not below 6), 2 of 7 do
    // not (6 is below 7), so one foreign word in a long Latin title does not decide.
    if (best < 0 || counts[best] * 3 < letters)
        return -1;
    if (best == kArabic) {
        static const int ur = codeIndexOf("ur"), ps = codeIndexOf("ps"), ar = codeIndexOf("ar"), fa = codeIndexOf("fa");
        // Urdu letters outrank Pashto ones, and those outrank Persian ones, so a text with letters
        // of several groups takes the first that applies. With none of them it is Arabic.
        return urdu ? ur : pashto ? ps : !persian ? ar : fa;
    }
    if (best == kCyrillic) {
        static const int mk = codeIndexOf("mk"), sr = codeIndexOf("sr"), ru = codeIndexOf("ru"), uk = codeIndexOf("uk");
        // Macedonian needs more evidence than Serbian. A text with only the shared letters has
        // equal counts and becomes Serbian, and Ukrainian letters matter only when neither counter
        // was raised.
        if (macedonian > 0 && serbian < macedonian)
            return mk;
        if (serbian > 0)
            return sr;
        return ukrainian == 0 ? ru : uk;
    }
    static const auto indexes = [] {
        std::array<int, kScriptKeyCount> a{};
        for (int k = 0; k < kScriptKeyCount; ++k)
            a[k] = kScriptCodes[k] ? codeIndexOf(kScriptCodes[k]) : -1;
        return a;
    }();
    return indexes[best];
}

// Several kinds of evidence may disagree, and the order of the returns ranks them: a multi tag,
// the alias of the leading tag, the group words, a multi-country tag and last the script. It uses
// no source table, so pickDominantLanguage can call it while building one.
LanguageDetection groupWordLanguagesOf(QStringView text)
{
    const auto& t = titleTables();
    // One pass over the tokens: a multi tag anywhere wins, else the group words count.
    LanguageCodeSet codes;
    // Returning true ends the scan and makes the call itself true; codes gathered up to then are
    // dropped.
    if (forEachToken(text, [&](const TokenKey& k) {
            if (t.multiTags.find(k))
                return true;
            if (const auto* row = t.groupWords.find(k))
                codes |= *row;
            return false;
        }))
        return LanguageDetection::multiLanguage();
    const Tag tag = leadingTag(text);
    if (isMultiTag(tag))
        return LanguageDetection::multiLanguage();
    // A plain alias beats the collected words. Service tags are left out because they do not name
    // the language, and multi-country tags wait until the more specific words have been asked.
    if (tag.packed && !isMultiCountry(tag) && !isService(tag))
        if (const auto* alias = t.aliasCodes.find(tag.key))
            return LanguageDetection::explicitCodes(LanguageCodeSet::of(*alias));
    if (!codes.isEmpty())
        return LanguageDetection::explicitCodes(codes);
    if (tag.packed)
        if (const auto* row = t.multiCountryTags.find(tag.key))
            return LanguageDetection::explicitCodes(*row);
    const int script = scriptLanguageIndex(text);
    if (script >= 0)
        return LanguageDetection::explicitCodes(LanguageCodeSet::of(script));
    return LanguageDetection::neutralLanguage();
}

} // namespace

QStringList GroupLanguageTable::tags() const
{
    QStringList out;
    tags_.forEach([&](const TokenKey& k, bool) { out.append(unpackTokenKey(k)); });
    // Sorted so that the result does not depend on the order in which the table visits its keys.
    out.sort();
    return out;
}

QStringList GroupLanguageTable::mappedTags() const
{
    QStringList out;
    tagLanguages_.forEach([&](const TokenKey& k, const LanguageCodeSet&) { out.append(unpackTokenKey(k)); });
    out.sort();
    return out;
}

std::optional<QString> languageCodeForAlias(QStringView token)
{
    if (const auto* code = titleTables().aliasCodes.find(token))
        return LanguageCodeSet::codeAt(*code);
    return std::nullopt;
}

bool isServiceOrCountryTag(QStringView token)
{
    TokenKey key;
    return packLowerTokenKey(token, key) && titleTables().serviceOrCountryTags.find(key);
}

std::optional<QString> scriptLanguage(QStringView text)
{
    const int i = scriptLanguageIndex(text);
    return i < 0 ? std::nullopt : std::optional<QString>(LanguageCodeSet::codeAt(i));
}

std::optional<QString> titleLeadingTag(QStringView text)
{
    const auto v = leadingTagView(text);
    return v ? std::optional<QString>(v->toString()) : std::nullopt;
}

// Lower-cased here, while titleLeadingTag keeps the case of the text.
std::optional<QString> groupBracketTag(QStringView groupTitle)
{
    const auto v = bracketTagView(groupTitle);
    return v ? std::optional<QString>(v->toString().toLower()) : std::nullopt;
}

LanguageCodeSet tagLanguages(QStringView tag, QStringView bracketTag, const GroupLanguageTable* table)
{
    return tagLanguagesOf(lowerTag(tag), bracketTag.isEmpty() ? Tag{} : lowerTag(bracketTag), table);
}

LanguageDetection groupWordLanguages(QStringView text) { return groupWordLanguagesOf(text); }

// Asks the sources from strongest to weakest and returns at the first that settles the language,
// so moving a step changes results. The table may be null: ambiguous tags are then accepted and
// the last step has no hint to give.
LanguageDetection detectLanguage(QStringView groupTitle, QStringView name, const GroupLanguageTable* table)
{
    const auto& t = titleTables();
    static const TokenKey dual = packTokenKey(std::string_view("dual"));

    // 1. A release tag anywhere in the name settles it.
    LanguageDetection strong;
    bool found = false;
    forEachToken(name, [&](const TokenKey& k) {
        // "dual" within a name does not make it multi-language at this step. As the leading tag or
        // as a word of the group it is still looked up like other multi tags below.
        if (t.multiTags.find(k) && !(k == dual)) {
            strong = LanguageDetection::multiLanguage();
            // Sets found and stops the scan in one go, so the first matching token of the name
            // decides.
            return found = true;
        }
        if (const auto* row = t.strongReleaseTags.find(k)) {
            strong = LanguageDetection::explicitCodes(*row);
            return found = true;
        }
        return false;
    });
    if (found)
        return strong;

    // 2. The name's own leading tag, unless it names a service.
    Tag tag = leadingTag(name);
    // Cleared as if absent, so a service name cannot pass for a language and the group gets its
    // say.
    if (isService(tag))
        tag = Tag{};
    Tag bracket;
    if (const auto b = bracketTagView(groupTitle))
        bracket = lowerTag(*b);
    LanguageCodeSet tagCodes;
    if (tag.present) {
        if (isMultiTag(tag))
            return LanguageDetection::multiLanguage();
        tagCodes = tagLanguagesOf(tag, bracket, table);
        // Codes of a multi-country tag are only kept for step 4, because the group's words may
        // name one language more exactly.
        if (!tagCodes.isEmpty() && !isMultiCountry(tag))
            return LanguageDetection::explicitCodes(tagCodes);
    }

    // 3. The words of the group.
    if (!trimView(groupTitle).isEmpty()) {
        const LanguageDetection group = groupWordLanguagesOf(groupTitle);
        if (group.multi || !group.codes.isEmpty())
            return group;
    }

    // 4. The leading tag again, multi-country tags included.
    if (!tagCodes.isEmpty())
        return LanguageDetection::explicitCodes(tagCodes);

    // 5. The script of the name.
    const int script = scriptLanguageIndex(name);
    if (script >= 0)
        return LanguageDetection::explicitCodes(LanguageCodeSet::of(script));

    // 6. The source's dominant language, as a neutral hint.
    LanguageDetection neutral = LanguageDetection::neutralLanguage();
    if (table && table->dominantIndex() >= 0)
        neutral.codes = LanguageCodeSet::of(table->dominantIndex());
    return neutral;
}

// Learns from a source's group titles what detectLanguage later uses as its table: which tags
// occur, which language a tag stands for and which language dominates. One pass gathers the
// evidence; mappings and the dominant language are set after it, since a later title can still
// contradict an earlier one.
GroupLanguageTable pickDominantLanguage(const QStringList& groupTitles)
{
    GroupLanguageTable table;
    std::array<int, LanguageCodeSet::capacity> counts{};
    std::array<int, LanguageCodeSet::capacity> firstCounted{};
    firstCounted.fill(-1);
    int order = 0;
    int total = 0;
    // tag -> codes seen with it; tags with more than one code are dropped at the end.
    TokenTable<LanguageCodeSet> seen;
    for (const QString& raw : groupTitles) {
        const QStringView title = trimView(QStringView(raw));
        if (title.isEmpty())
            continue;
        const auto tagView = leadingTagView(title);
        const Tag tag = tagView ? lowerTag(*tagView) : Tag{};
        // Recorded even when the title's language stays unknown, because the test for ambiguous
        // tags asks only whether the source uses the tag.
        if (tag.packed && !isService(tag))
            table.addTag(unpackTokenKey(tag.key));
        const LanguageCodeSet codes = groupWordLanguagesOf(title).codes;
        if (codes.isEmpty())
            continue;
        // A title with two languages adds one to each and two to total, so the shares below are of
        // language mentions, not of titles.
        codes.forEachIndex([&](int i) {
            if (counts[i]++ == 0)
                firstCounted[i] = order++;
            ++total;
        });
        // Only a title with exactly one language says what its tag means.
        if (tag.packed && codes.size() == 1 && !isMultiCountry(tag)) {
            const QString name = unpackTokenKey(tag.key);
            // Merging exposes conflicts: a tag seen once with French and once with German ends up
            // with two codes and gets no mapping below.
            seen.slot(name.toStdString()) |= codes;
        }
    }
    seen.forEach([&](const TokenKey& k, const LanguageCodeSet& codes) {
        if (codes.size() == 1)
            table.setTagLanguages(unpackTokenKey(k), codes);
    });
    int best = -1;
    for (int i = 0; i < LanguageCodeSet::capacity; ++i) {
        if (counts[i] == 0)
            continue;
        if (best < 0 || counts[i] > counts[best] || (counts[i] == counts[best] && firstCounted[i] < firstCounted[best]))
            best = i;
    }
    // Dominant means at least 70 percent, in whole numbers: 7 of 10 pass (70 against 70), 2 of 3
    // do not (20 against 21). Otherwise, or with no language counted, no dominant index is set.
    if (best >= 0 && counts[best] * 10 >= total * 7)
        table.setDominantIndex(best);
    return table;
}

} // namespace ostrel
