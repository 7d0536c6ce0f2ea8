// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "titles/title_analysis.h"

#include "titles/language_detection.h"
#include "titles/text_scan.h"
#include "titles/title_tables.h"

#include <QVarLengthArray>

#include <algorithm>
#include <array>

namespace ostrel {

using namespace titles_detail;

namespace titles_detail {

namespace {

// Reduces raw titles to keys that can be compared, and cleans them for display, by cutting tags,
// numbering and tag-only brackets and folding accents. normalizeTitle composes the text if needed,
// narrows a view past leading tags and numbering, lets appendNormalizedWords write the remaining
// words in one pass, and has dropTagWords close the gaps. Tag questions are answered by the shared
// titleTables, mostly through packed lower-case keys. The internal strip helpers return views into
// their input, which must outlive them; the public functions copy. Folding expects lower-case
// text, so lowering comes first wherever both are done.
struct FoldRow {
    char16_t codePoint;
    // One or two ASCII letters, read up to the terminating null. A longer replacement would
    // overrun the buffer that appendNormalizedWords sizes at two units per input unit.
    const char* replacement;
};

// Lower-case letters only: folding runs after lower-casing.
constexpr FoldRow kFoldRows[] = {
    {224, "a"},  {225, "a"}, {226, "a"}, {227, "a"}, {228, "a"},  {229, "a"}, {257, "a"}, {259, "a"}, {261, "a"},
    {230, "ae"}, {231, "c"}, {263, "c"}, {265, "c"}, {267, "c"},  {269, "c"}, {271, "d"}, {273, "d"}, {240, "d"},
    {232, "e"},  {233, "e"}, {234, "e"}, {235, "e"}, {275, "e"},  {277, "e"}, {279, "e"}, {281, "e"}, {283, "e"},
    {285, "g"},  {287, "g"}, {289, "g"}, {291, "g"}, {293, "h"},  {295, "h"}, {236, "i"}, {237, "i"}, {238, "i"},
    {239, "i"},  {297, "i"}, {299, "i"}, {301, "i"}, {303, "i"},  {305, "i"}, {309, "j"}, {311, "k"}, {314, "l"},
    {316, "l"},  {318, "l"}, {320, "l"}, {322, "l"}, {241, "n"},  {324, "n"}, {326, "n"}, {328, "n"}, {331, "n"},
    {242, "o"},  {243, "o"}, {244, "o"}, {245, "o"}, {246, "o"},  {248, "o"}, {333, "o"}, {335, "o"}, {337, "o"},
    {339, "oe"}, {341, "r"}, {343, "r"}, {345, "r"}, {347, "s"},  {349, "s"}, {351, "s"}, {353, "s"}, {537, "s"},
    {223, "ss"}, {355, "t"}, {357, "t"}, {359, "t"}, {539, "t"},  {249, "u"}, {250, "u"}, {251, "u"}, {252, "u"},
    {361, "u"},  {363, "u"}, {365, "u"}, {367, "u"}, {369, "u"},  {371, "u"}, {373, "w"}, {253, "y"}, {255, "y"},
    {375, "y"},  {378, "z"}, {380, "z"}, {382, "z"}, {254, "th"},
};

// The range has to enclose every row, since the row's code point minus kFoldFirst is used as an
// array index unchecked. appendFolded and foldTitleAccents test the same two numbers as literals,
// so a row outside the range means changing those as well.
constexpr char32_t kFoldFirst = 223;
constexpr char32_t kFoldLast = 539;

// A direct-index form of the rows: 317 slots, one per code point from 223 to 539. Code point 233
// lands in slot 10, which holds "e".
const std::array<const char*, kFoldLast - kFoldFirst + 1>& foldIndex()
{
    // A function-local static is built on first use and its initialisation is thread-safe;
    // afterwards the array is only read.
    static const auto index = [] {
        // The braces set every slot to null, which is how a code point without a row reads as
        // "keep it".
        std::array<const char*, kFoldLast - kFoldFirst + 1> a{};
        for (const auto& row : kFoldRows)
            a[row.codePoint - kFoldFirst] = row.replacement;
        return a;
    }();
    return index;
}

} // namespace

const char* foldReplacement(char32_t c)
{
    // Checked before the subtraction, which is unsigned and would wrap to a huge index for
    // anything below 223. Capitals get null as well, either here (201) or from an empty slot
    // (256), so callers lower-case first.
    if (c < kFoldFirst || c > kFoldLast)
        return nullptr;
    return foldIndex()[c - kFoldFirst];
}

std::size_t foldRowCount() { return std::size(kFoldRows); }

} // namespace titles_detail

namespace {

// Characters that vanish from a word instead of ending it. appendNormalizedWords tests the two
// ASCII ones itself on its fast path and asks here only for the others.
bool isApostrophe(char32_t c) { return c == u'\'' || c == u'`' || c == 0x2019 || c == 0x02BC || c == 0x00B4; }

// foldTitleAccents of the lower-cased token, packed; false when the result is not a short ASCII word.
bool packFoldedLower(QStringView token, TokenKey& key)
{
    char16_t buf[maxTokenKeyLength];
    qsizetype n = 0;
    for (qsizetype i = 0; i < token.size();) {
        const CodePoint cp = codePointAt(token, i);
        i += cp.length;
        const char32_t lower = lowerCp(cp.value);
        if (lower < 0x80) {
            // A word that is too long is refused, not cut, so it can't match a table entry by its
            // first letters.
            if (n >= maxTokenKeyLength)
                return false;
            buf[n++] = char16_t(lower);
            continue;
        }
        const char* r = foldReplacement(lower);
        // A non-ASCII character without a replacement makes the whole word unpackable; skipping it
        // would let a different word pass for a tag.
        if (!r)
            return false;
        for (; *r; ++r) {
            if (n >= maxTokenKeyLength)
                return false;
            buf[n++] = char16_t(*r);
        }
    }
    return n > 0 && packTokenKey(QStringView(buf, n), key);
}

// Looks in the language, service or country, and alias tables. Quality tags are not consulted
// here, unlike in isBracketTagPart.
bool isLeadingTagWord(QStringView tag)
{
    TokenKey key;
    if (!packLowerTokenKey(tag, key))
        return false;
    const auto& t = titleTables();
    return t.shortLanguageTags.find(key) || t.serviceOrCountryTags.find(key) || t.aliasCodes.find(key);
}

bool hasAsciiLower(QStringView s)
{
    for (QChar c : s)
        if (c.unicode() >= u'a' && c.unicode() <= u'z')
            return true;
    return false;
}

// Works on single UTF-16 units, so an accented letter or half of a surrogate pair ends the tag
// run.
bool isLeadingClass(char16_t c, bool withAmpersand)
{
    return isAsciiAlnum(c) || c == u'+' || (withAmpersand && c == u'&');
}

// Answers s.size() when only white space is left, so callers compare with the size before they
// index.
qsizetype skipSpaces(QStringView s, qsizetype i)
{
    while (i < s.size() && isSpaceChar(s[i].unicode()))
        ++i;
    return i;
}

// "\s*[-|:•]\s+" from i; the end of the match or -1.
qsizetype matchTagDelimiter(QStringView s, qsizetype i)
{
    i = skipSpaces(s, i);
    if (i >= s.size())
        return -1;
    const char16_t d = s[i].unicode();
    if (d != u'-' && d != u'|' && d != u':' && d != u'\u2022')
        return -1;
    ++i;
    // White space after the delimiter is required; it separates "FR - Title" from a hyphenated
    // word such as "X-Men".
    if (i >= s.size() || !isSpaceChar(s[i].unicode()))
        return -1;
    return skipSpaces(s, i);
}

// One pass of leading-tag removal; answers false when nothing more is to be removed.
bool stripOneLeadingTag(QStringView& name)
{
    // Works on a copy of the view, so name changes only where a tag is really removed.
    const QStringView s = name;
    // "[FR] Title", "|UK| - Title"
    {
        qsizetype i = skipSpaces(s, 0);
        if (i < s.size() && (s[i] == u'[' || s[i] == u'|')) {
            const qsizetype start = ++i;
            // Reads up to seven units although six is the limit, so that a longer run is
            // recognised as too long instead of being cut to a valid length.
            while (i < s.size() && i - start < 7 && isLeadingClass(s[i].unicode(), true))
                ++i;
            const qsizetype len = i - start;
            // Opening and closing signs need not be the same kind: "[FR|" is read like "[FR]".
            if (len >= 1 && len <= 6 && i < s.size() && (s[i] == u']' || s[i] == u'|')) {
                const QStringView tag = s.mid(start, len);
                qsizetype end = skipSpaces(s, i + 1);
                // One delimiter after the bracket is optional and, unlike in the second form,
                // needs no white space behind it.
                if (end < s.size()) {
                    const char16_t d = s[end].unicode();
                    if (d == u'-' || d == u'|' || d == u':' || d == u'\u2022')
                        end = skipSpaces(s, end + 1);
                }
                // An unknown word in brackets stays. The second form below can't match it either,
                // as a name that starts with a bracket or bar has an empty first run there.
                if (isLeadingTagWord(tag)) {
                    const QStringView rest = trimView(s.mid(end));
                    // A name that is nothing but a tag is left whole, so stripping a non-empty
                    // name never empties it.
                    if (rest.isEmpty())
                        return false;
                    name = rest;
                    return true;
                }
            }
        }
    }
    // "FR - Title", "UK-EN: Title"
    qsizetype i = skipSpaces(s, 0);
    const qsizetype start = i;
    while (i < s.size() && i - start < 7 && isLeadingClass(s[i].unicode(), true))
        ++i;
    const qsizetype run1 = i - start;
    if (run1 < 1 || run1 > 6)
        return false;
    qsizetype groupEnd = -1;
    qsizetype end = -1;
    // Tries the two-part tag first. In "UK-EN: Title" the second run is "EN" and the colon follows
    // it, so the tag is "UK-EN". In "X-Men" no delimiter follows the second run and groupEnd stays
    // -1.
    if (i < s.size() && s[i] == u'-') {
        qsizetype j = i + 1;
        while (j < s.size() && j - (i + 1) < 5 && isLeadingClass(s[j].unicode(), false))
            ++j;
        const qsizetype run2 = j - (i + 1);
        if (run2 >= 1 && run2 <= 4) {
            end = matchTagDelimiter(s, j);
            if (end >= 0)
                groupEnd = j;
        }
    }
    // Falls back to the first run alone. This also takes "UK- Title", where the hyphen is itself
    // the delimiter because white space follows it.
    if (groupEnd < 0) {
        end = matchTagDelimiter(s, i);
        if (end < 0)
            return false;
        groupEnd = i;
    }
    const QStringView tag = s.mid(start, groupEnd - start);
    // An unknown tag is still removed when it has no lower-case letter, so "XYZ - Title" becomes
    // "Title". A mixed-case word before a colon, as in "Alien: Covenant", stays unless a table
    // knows it.
    if (!isLeadingTagWord(tag) && hasAsciiLower(tag))
        return false;
    const QStringView rest = trimView(s.mid(end));
    if (rest.isEmpty())
        return false;
    name = rest;
    return true;
}

QStringView stripLeadingTagsView(QStringView name)
{
    QStringView s = trimView(name);
    // Two passes take off two stacked tags, as in "[FR] UK - Title" when FR is a known tag. A
    // third one would stay.
    for (int pass = 0; pass < 2; ++pass)
        if (!stripOneLeadingTag(s))
            break;
    return s;
}

// Removes one to four digits, a dot or closing parenthesis, and the white space behind it: "12.
// Title" gives "Title". "3.10 to Yuma" is returned unchanged because no white space follows the
// dot, and a name starting "2001:" because a colon is no numbering sign.
QStringView stripNumberingPrefixView(QStringView s)
{
    qsizetype i = skipSpaces(s, 0);
    const qsizetype start = i;
    while (i < s.size() && i - start < 5 && s[i].unicode() >= u'0' && s[i].unicode() <= u'9')
        ++i;
    const qsizetype digits = i - start;
    if (digits < 1 || digits > 4)
        return s;
    i = skipSpaces(s, i);
    if (i >= s.size() || (s[i] != u'.' && s[i] != u')'))
        return s;
    ++i;
    if (i >= s.size() || !isSpaceChar(s[i].unicode()))
        return s;
    return s.mid(skipSpaces(s, i));
}

// Finds the next "[(\[]([^)\]]*)[)\]]" from `from`; false when there is none.
bool findBracketGroup(QStringView s, qsizetype from, qsizetype& open, qsizetype& close)
{
    // Pairs the first opening sign with the first closing one of either kind, without nesting: "(a
    // (b) c)" yields "(a (b)". The output positions are written only on success.
    qsizetype o = from;
    while (o < s.size() && s[o] != u'(' && s[o] != u'[')
        ++o;
    if (o >= s.size())
        return false;
    qsizetype c = o + 1;
    while (c < s.size() && s[c] != u')' && s[c] != u']')
        ++c;
    if (c >= s.size())
        return false;
    open = o;
    close = c;
    return true;
}

bool isBracketSeparator(char32_t c)
{
    return isSpaceChar(c) || c == u'/' || c == u'+' || c == u'_' || c == u'.' || c == u',' || c == u';' || c == u'-';
}

// True when the bracket group's content is only tags (or nothing) and the group goes.
bool bracketGroupIsTags(QStringView content)
{
    qsizetype i = 0;
    const qsizetype n = content.size();
    while (i < n) {
        while (i < n && isBracketSeparator(content[i].unicode()))
            ++i;
        if (i >= n)
            break;
        const qsizetype start = i;
        while (i < n && !isBracketSeparator(content[i].unicode()))
            ++i;
        // One part that is no tag keeps the whole group. "(FR, 2019)" splits into "FR", two
        // capitals, and "2019", a year, so the group goes; an empty group has no part to object
        // and goes too.
        if (!isBracketTagPart(content.mid(start, i - start)))
            return false;
    }
    return true;
}

// Narrower than isBracketTagPart: outside brackets the service, country and alias tables are not
// asked, so a word known only to them stays in the key.
bool isDroppedWord(QStringView lowerWord) { return isQualityTag(lowerWord) || isYearToken(lowerWord); }

// Which of the first 64 words are tags or years, so that dropping them asks no table again.
struct DroppedWords {
    // kept + dropped serves as the index of the next word, so both go on counting past the 64
    // words the mask covers.
    int kept = 0;
    int dropped = 0;
    std::uint64_t mask = 0; // bit i: word i is dropped
};

// Words (lower-cased, folded, apostrophes removed) of a name whose leading tags and numbering
// are already gone, with tag-only bracket groups skipped, written to out separated by one space.
void appendNormalizedWords(QStringView v, QString& out, DroppedWords& words)
{
    // Folding at most doubles a code unit ("ß" -> "ss"); spaces add at most one per word.
    out.resize(2 * v.size() + 1);
    // The writes below go through a raw pointer without bounds checks, so the size set above must
    // hold for any input.
    char16_t* const base = reinterpret_cast<char16_t*>(out.data());
    char16_t* d = base;
    char16_t* wordStart = nullptr;
    auto endWord = [&] {
        if (!wordStart)
            return;
        const int index = words.kept + words.dropped;
        // The word is judged as written, that is lower-cased and folded, which is the form the tag
        // lookup gets here.
        if (isDroppedWord(QStringView(wordStart, d - wordStart))) {
            ++words.dropped;
            // Shifting a 64-bit value by 64 or more is undefined; dropTagWords looks later words
            // up again instead.
            if (index < 64)
                words.mask |= std::uint64_t(1) << index;
        } else {
            ++words.kept;
        }
        wordStart = nullptr;
    };
    auto beginWord = [&] {
        if (wordStart)
            return;
        // The space goes in front of a new word, never behind a finished one, so the result has no
        // leading, trailing or double spaces.
        if (d != base)
            *d++ = u' ';
        wordStart = d;
    };

    qsizetype nextOpen = -1, nextClose = -1;
    bool bracketsLeft = findBracketGroup(v, 0, nextOpen, nextClose);
    qsizetype i = 0;
    const qsizetype n = v.size();
    const char16_t* src = v.utf16();
    while (i < n) {
        // The test for equality works because i can't jump over a bracket: brackets are single
        // ASCII units, and only a surrogate pair advances i by two.
        if (bracketsLeft && i == nextOpen) {
            if (bracketGroupIsTags(v.mid(nextOpen + 1, nextClose - nextOpen - 1))) {
                // A removed group still separates its neighbours: "One(2019)Two" gives "one two".
                endWord();
                i = nextClose + 1;
                bracketsLeft = findBracketGroup(v, i, nextOpen, nextClose);
                continue;
            }
            // A kept group reads as written; the next group starts after it.
            bracketsLeft = findBracketGroup(v, nextClose + 1, nextOpen, nextClose);
        }
        const char16_t c = src[i];
        if (c < 0x80) {
            ++i;
            if (c >= u'a' && c <= u'z') {
                beginWord();
                *d++ = c;
            } else if ((c >= u'0' && c <= u'9')) {
                beginWord();
                *d++ = c;
            } else if (c >= u'A' && c <= u'Z') {
                beginWord();
                *d++ = char16_t(c + 32);
            } else if (c != u'\'' && c != u'`') {
                // Any other ASCII character ends the word, but the two quote signs leave it open:
                // "Ocean's" gives "oceans", while "Spider-Man" gives "spider man".
                endWord();
            }
            continue;
        }
        const CodePoint cp = codePointAt(v, i);
        i += cp.length;
        if (isApostrophe(cp.value))
            continue;
        if (!isWordCp(cp.value)) {
            endWord();
            continue;
        }
        beginWord();
        const char32_t lower = lowerCp(cp.value);
        // A letter with a replacement may write two units, as "Æon" becomes "aeon"; other scripts
        // keep their lower-cased letters.
        if (const char* r = foldReplacement(lower)) {
            for (; *r; ++r)
                *d++ = char16_t(*r);
        } else if (lower < 0x10000) {
            *d++ = char16_t(lower);
        } else {
            *d++ = QChar::highSurrogate(lower);
            *d++ = QChar::lowSurrogate(lower);
        }
    }
    // The last word has no separator after it and would otherwise be neither counted nor checked
    // as a tag.
    endWord();
    out.truncate(d - base);
}

// Removes tag and year words in place, keeping single spaces.
void dropTagWords(QString& s, const DroppedWords& words)
{
    // Compacts within the same buffer: the write position w never passes the read position i, so
    // no unread word is overwritten.
    QChar* d = s.data();
    const qsizetype n = s.size();
    qsizetype w = 0;
    qsizetype i = 0;
    for (int index = 0; i < n; ++index) {
        qsizetype j = i;
        while (j < n && d[j] != QLatin1Char(' '))
            ++j;
        // The index must number the words exactly as appendNormalizedWords did, which holds
        // because that function puts one space between words.
        const bool dropped = index < 64 ? (words.mask >> index) & 1 : isDroppedWord(QStringView(d + i, j - i));
        if (!dropped) {
            // Tested on what was written, not on the word index, so dropping the first word leaves
            // no space at the front.
            if (w > 0)
                d[w++] = QLatin1Char(' ');
            for (qsizetype k = i; k < j; ++k)
                d[w++] = d[k];
        }
        i = j + 1;
    }
    s.truncate(w);
}

// True when the text holds a combining mark, so that composing it could change it.
bool mayNeedComposing(QStringView text)
{
    // Blocks whose units all stay below U+0200 (any Latin title) hold no mark: OR-ing them, which
    // vectorises, tells so without a branch per unit.
    const char16_t* p = text.utf16();
    const qsizetype n = text.size();
    qsizetype i = 0;
    for (; i + 16 <= n; i += 16) {
        char16_t any = 0;
        for (int k = 0; k < 16; ++k)
            any |= p[i + k];
        // The OR reaches 0x0200 exactly when one of the 16 units does. The block is then left to
        // the loop below, which starts again at its first unit and also covers a tail shorter than
        // 16.
        if (any >= 0x0200)
            break;
    }
    for (const QChar c : text.sliced(i)) {
        if (c.unicode() >= 0x0300 &&
            (c.category() == QChar::Mark_NonSpacing || c.category() == QChar::Mark_SpacingCombining))
            return true;
    }
    return false;
}

} // namespace

QString normalizeTitle(QStringView name)
{
    // A decomposed title ("Fre\u0301quence") must read as the composed one; most titles have no
    // combining mark and skip the copy.
    QString composed;
    // Without composing, an "e" followed by U+0301 would keep the mark in the key, as marks count
    // as word characters and have no replacement. Composed it is code point 233 and folds to "e".
    // The string is declared outside the block because name and the views cut from it point into
    // it until the words are written.
    if (mayNeedComposing(name)) {
        composed = name.toString().normalized(QString::NormalizationForm_C);
        name = composed;
    }
    // Tags go before numbering, so "FR - 12. Title" loses both. In "12. FR - Title" only the
    // number goes.
    const QStringView v = stripNumberingPrefixView(stripLeadingTagsView(name));
    QString out;
    DroppedWords words;
    // For "2012 (2009)" the bracket group is skipped and "2012" is the only word; kept is then 0,
    // so the key stays "2012" instead of becoming empty.
    appendNormalizedWords(v, out, words);
    // A title made only of tags or years keeps them.
    if (words.kept > 0 && words.dropped > 0)
        dropTagWords(out, words);
    return out;
}

QString stripLeadingTags(QStringView name) { return stripLeadingTagsView(name).toString(); }

QString stripNumberingPrefix(QStringView name) { return stripNumberingPrefixView(name).toString(); }

// Replaces a tag-only group with one space so that the words around it don't join. Spaces already
// there are kept, so "Alien [FR] 3" comes out with three spaces in a row.
QString stripTagBrackets(QStringView name)
{
    QString out;
    out.reserve(name.size());
    qsizetype from = 0, open = -1, close = -1;
    while (findBracketGroup(name, from, open, close)) {
        out.append(name.mid(from, open - from));
        const QStringView content = name.mid(open + 1, close - open - 1);
        if (bracketGroupIsTags(content))
            out.append(QLatin1Char(' '));
        else
            out.append(name.mid(open, close - open + 1));
        from = close + 1;
    }
    // The rest after the last complete group, including a bracket that is never closed, is copied
    // as it stands.
    out.append(name.mid(from));
    return out;
}

// Trimming comes last because a removed group at the end leaves spaces: "[FR] Alien (2019)"
// becomes "Alien (2019)", then "Alien" with two spaces, then "Alien".
QString stripReleaseTags(QStringView name) { return stripTagBrackets(stripLeadingTags(name)).trimmed(); }

// Does not change case: "é" becomes "e" but "É" stays, as the fold table has no capitals. Text is
// to be lower-cased before it comes here if its capitals should fold.
QString foldTitleAccents(QStringView text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size();) {
        const CodePoint cp = codePointAt(text, i);
        i += cp.length;
        if (cp.value >= 223 && cp.value <= 539)
            appendFolded(out, cp.value);
        else
            appendCp(out, cp.value);
    }
    return out;
}

// Punctuation disappears without splitting, so "Blu-Ray" gives "bluray". Characters that neither
// are ASCII letters or digits nor have a replacement are dropped, so a title in another script can
// give an empty key.
QString tokenKey(QStringView token)
{
    QString out;
    out.reserve(token.size());
    forEachTokenKeyUnit(token, [&](char16_t unit) {
        out.append(QChar(unit));
        return true;
    });
    return out;
}

// Splits at white space only and keeps case and punctuation; runs of white space produce no empty
// entries.
QStringList splitWords(QStringView text)
{
    QStringList out;
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n) {
        while (i < n && isSpaceChar(text[i].unicode()))
            ++i;
        const qsizetype start = i;
        while (i < n && !isSpaceChar(text[i].unicode()))
            ++i;
        if (i > start)
            out.append(text.mid(start, i - start).toString());
    }
    return out;
}

namespace titles_detail {

bool tokenKeyIsTagOrYear(QStringView token)
{
    char16_t buf[maxTokenKeyLength];
    QStringView key;
    // A key that doesn't fit the buffer answers false before any lookup. key points into buf, so
    // both stay local to this call.
    return shortTokenKey(token, buf, key) && (isQualityTag(key) || isYearToken(key));
}

} // namespace titles_detail

QString spaceOutDottedName(QStringView name)
{
    // A name with any white space already has its words apart and is returned as it is, dots
    // included.
    for (QChar c : name)
        if (isSpaceChar(c.unicode()))
            return name.toString();
    // Holds views into name, without copying; more than 24 parts move to the heap.
    // "Some.Movie.2019" passes through its year and becomes "Some Movie 2019", while a dotted name
    // with no tag or year comes back unchanged.
    QVarLengthArray<QStringView, 24> parts;
    if (!splitDottedName(name, parts))
        return name.toString();
    QString out;
    out.reserve(name.size());
    for (QStringView part : parts) {
        if (!out.isEmpty())
            out.append(QLatin1Char(' '));
        out.append(part);
    }
    return out;
}

bool isQualityTag(QStringView token)
{
    static const TokenSet& tags = titleTables().qualityTags;
    return tags.contains(token);
}

bool isShortLanguageTag(QStringView token) { return titleTables().shortLanguageTags.contains(token); }

bool isYearToken(QStringView token)
{
    // Four units, all ASCII digits, and a value from 1900 to 2099: "1984" is a year, while "1080"
    // and "2160" are not.
    if (token.size() != 4)
        return false;
    int value = 0;
    for (QChar c : token) {
        if (c.unicode() < u'0' || c.unicode() > u'9')
            return false;
        value = value * 10 + (c.unicode() - u'0');
    }
    return value >= 1900 && value <= 2099;
}

bool isBracketTagPart(QStringView part)
{
    // Any two ASCII capitals count as a tag without a lookup. In lower case the same two letters
    // need a table entry.
    if (part.size() == 2 && part[0].unicode() >= u'A' && part[0].unicode() <= u'Z' && part[1].unicode() >= u'A' &&
        part[1].unicode() <= u'Z')
        return true;
    TokenKey key;
    // A word that can't be packed, such as one in another script, is no tag, so its bracket group
    // stays.
    if (!packFoldedLower(part, key))
        return false;
    const auto& t = titleTables();
    if (t.qualityTags.find(key) || t.serviceOrCountryTags.find(key) || t.aliasCodes.find(key) ||
        t.bracketLanguageWords.find(key))
        return true;
    // Year tokens are four ASCII digits, which fold to themselves.
    return part.size() == 4 && isYearToken(part);
}

QString buildNormalizedAliases(QStringView name) { return buildNormalizedAliases(name, normalizeTitle(name)); }

QString buildNormalizedAliases(QStringView name, const QString& normalized)
{
    // Hyphenated words ("Spider-Man") also match when written as one word.
    if (!name.contains(u'-'))
        return normalized;
    QVarLengthArray<QString, 4> kept;
    QString joined;
    const qsizetype n = name.size();
    qsizetype i = 0;
    // Marks may continue a run but not start one, so a decomposed accent does not split a word.
    auto isAliasLetter = [](char32_t c) { return isLetterCp(c) || isMarkCp(c); };
    // Real titles have a handful of hyphenated words; the bound keeps a hostile one linear.
    constexpr int maxCandidates = 64;
    constexpr int maxAliases = 16;
    int candidates = 0;
    while (i < n && candidates < maxCandidates && kept.size() < maxAliases) {
        const CodePoint first = codePointAt(name, i);
        if (!isLetterCp(first.value)) {
            i += first.length;
            continue;
        }
        // "\p{L}+(?:-\p{L}+)+" from the start of a letter run.
        const qsizetype start = i;
        qsizetype j = i;
        int hyphens = 0;
        for (;;) {
            while (j < n) {
                const CodePoint cp = codePointAt(name, j);
                if (!isAliasLetter(cp.value))
                    break;
                j += cp.length;
            }
            // A hyphen joins only when a letter follows directly: "Spider-Man" is one run,
            // "Spider--Man" and "Spider-2" end at the first hyphen.
            if (j + 1 < n && name[j] == u'-' && isLetterCp(codePointAt(name, j + 1).value)) {
                ++hyphens;
                ++j;
                continue;
            }
            break;
        }
        // Goes on behind the run; j is past start because the run begins with a letter, so the
        // loop always advances.
        i = j;
        if (hyphens == 0)
            continue;
        // Counted before the checks below, so rejected words use up the bound too; each of them
        // costs a search through normalized.
        ++candidates;
        joined.clear();
        const QStringView match = name.mid(start, j - start);
        for (qsizetype k = 0; k < match.size();) {
            const CodePoint cp = codePointAt(match, k);
            k += cp.length;
            if (isWordCp(cp.value))
                appendFolded(joined, lowerCp(cp.value));
        }
        // Short forms are left out: "A-Ha" gives "aha", three units, while "X-Men" gives "xmen"
        // and is kept. A form that already occurs anywhere in normalized, even inside a longer
        // word, adds nothing and is skipped.
        if (joined.size() <= 3 || normalized.contains(joined) ||
            std::find(kept.begin(), kept.end(), joined) != kept.end())
            continue;
        kept.append(joined);
    }
    if (kept.isEmpty())
        return normalized;
    QString result = normalized;
    for (const QString& alias : kept) {
        if (!result.isEmpty())
            result.append(QLatin1Char(' '));
        result.append(alias);
    }
    return result;
}

} // namespace ostrel
