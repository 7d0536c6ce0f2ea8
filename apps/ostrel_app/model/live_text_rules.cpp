// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "model/live_text_rules.h"

#include <QRegularExpression>
#include <QStringDecoder>

#include <algorithm>
#include <array>
#include <string_view>
#include <utility>

namespace ostrel {
namespace {

// Unicode-aware \s, \b and \w: an ASCII \b would cut "Fréquence" after "Fr".
QRegularExpression compiled(const QString& pattern, bool caseInsensitive = false)
{
    QRegularExpression::PatternOptions options = QRegularExpression::UseUnicodePropertiesOption;
    if (caseInsensitive)
        options |= QRegularExpression::CaseInsensitiveOption;
    QRegularExpression re(pattern, options);
    // Compile now: the importers call these rules from worker threads.
    re.optimize();
    return re;
}

void removeFirst(QString& text, const QRegularExpression& re)
{
    const QRegularExpressionMatch m = re.match(text);
    if (m.hasMatch())
        text.remove(m.capturedStart(), m.capturedLength());
}

bool isTagJoiner(QChar c)
{
    static const QString joiners = QStringLiteral(u"-–—/·|:");
    return joiners.contains(c);
}

// Removes every match of a tag, together with what the removal would leave broken: a separator
// that tied the tag to a word ("UHD-HDR", "TF1-HD") and bracket pairs left empty ("(FR)").
void removeTags(QString& text, const QRegularExpression& tags)
{
    static const QRegularExpression emptyBrackets = compiled(QStringLiteral("\\(\\s*\\)|\\[\\s*\\]|\\{\\s*\\}"));
    QString out;
    qsizetype kept = 0;
    bool removed = false;
    for (QRegularExpressionMatchIterator it = tags.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        qsizetype start = m.capturedStart();
        qsizetype end = m.capturedEnd();
        if (end + 1 < text.size() && isTagJoiner(text.at(end)) && text.at(end + 1).isLetterOrNumber())
            ++end;
        else if (start - 2 >= kept && isTagJoiner(text.at(start - 1)) && text.at(start - 2).isLetterOrNumber())
            --start;
        out += QStringView(text).mid(kept, start - kept);
        kept = end;
        removed = true;
    }
    if (!removed)
        return;
    out += QStringView(text).mid(kept);
    out.remove(emptyBrackets);
    text = std::move(out);
}

// The regular expressions' Unicode \s: QChar's white space and the Mongolian vowel separator.
bool isPatternSpace(char16_t c) { return QChar::isSpace(c) || c == 0x180E; }

// Runs of two or more blanks become one space, then the ends are trimmed. Read by hand: every
// channel of every list goes through it.
QString collapseBlankRuns(QString text)
{
    const qsizetype n = text.size();
    const char16_t* src = reinterpret_cast<const char16_t*>(text.constData());
    qsizetype first = 0;
    while (first + 1 < n && !(isPatternSpace(src[first]) && isPatternSpace(src[first + 1])))
        ++first;
    if (first + 1 >= n)
        return text.trimmed();
    QString out;
    out.reserve(n);
    out.append(QStringView(src, first));
    for (qsizetype i = first; i < n;) {
        if (!isPatternSpace(src[i])) {
            out.append(QChar(src[i++]));
            continue;
        }
        qsizetype j = i + 1;
        while (j < n && isPatternSpace(src[j]))
            ++j;
        if (j - i >= 2)
            out.append(QLatin1Char(' '));
        else
            out.append(QChar(src[i]));
        i = j;
    }
    return out.trimmed();
}

struct StyledFold {
    char32_t from;
    char to;
};

// Sorted by code point at first use.
constexpr std::array<StyledFold, 90> kStyledTable{{
    // Modifier capitals (no C, F, Q, S, X, Y, Z).
    {U'\U00001D2C', 'A'},
    {U'\U00001D2E', 'B'},
    {U'\U00001D30', 'D'},
    {U'\U00001D31', 'E'},
    {U'\U00001D33', 'G'},
    {U'\U00001D34', 'H'},
    {U'\U00001D35', 'I'},
    {U'\U00001D36', 'J'},
    {U'\U00001D37', 'K'},
    {U'\U00001D38', 'L'},
    {U'\U00001D39', 'M'},
    {U'\U00001D3A', 'N'},
    {U'\U00001D3C', 'O'},
    {U'\U00001D3E', 'P'},
    {U'\U00001D3F', 'R'},
    {U'\U00001D40', 'T'},
    {U'\U00001D41', 'U'},
    {U'\U00002C7D', 'V'},
    {U'\U00001D42', 'W'},
    // Modifier small letters (no q).
    {U'\U00001D43', 'a'},
    {U'\U00001D47', 'b'},
    {U'\U00001D9C', 'c'},
    {U'\U00001D48', 'd'},
    {U'\U00001D49', 'e'},
    {U'\U00001DA0', 'f'},
    {U'\U00001D4D', 'g'},
    {U'\U000002B0', 'h'},
    {U'\U00002071', 'i'},
    {U'\U000002B2', 'j'},
    {U'\U00001D4F', 'k'},
    {U'\U000002E1', 'l'},
    {U'\U00001D50', 'm'},
    {U'\U0000207F', 'n'},
    {U'\U00001D52', 'o'},
    {U'\U00001D56', 'p'},
    {U'\U000002B3', 'r'},
    {U'\U000002E2', 's'},
    {U'\U00001D57', 't'},
    {U'\U00001D58', 'u'},
    {U'\U00001D5B', 'v'},
    {U'\U000002B7', 'w'},
    {U'\U000002E3', 'x'},
    {U'\U000002B8', 'y'},
    {U'\U00001DBB', 'z'},
    // Superscript digits and signs.
    {U'\U00002070', '0'},
    {U'\U000000B9', '1'},
    {U'\U000000B2', '2'},
    {U'\U000000B3', '3'},
    {U'\U00002074', '4'},
    {U'\U00002075', '5'},
    {U'\U00002076', '6'},
    {U'\U00002077', '7'},
    {U'\U00002078', '8'},
    {U'\U00002079', '9'},
    {U'\U0000207A', '+'},
    {U'\U0000207B', '-'},
    // Subscript digits.
    {U'\U00002080', '0'},
    {U'\U00002081', '1'},
    {U'\U00002082', '2'},
    {U'\U00002083', '3'},
    {U'\U00002084', '4'},
    {U'\U00002085', '5'},
    {U'\U00002086', '6'},
    {U'\U00002087', '7'},
    {U'\U00002088', '8'},
    {U'\U00002089', '9'},
    // Small capitals (no Q, X).
    {U'\U00001D00', 'A'},
    {U'\U00000299', 'B'},
    {U'\U00001D04', 'C'},
    {U'\U00001D05', 'D'},
    {U'\U00001D07', 'E'},
    {U'\U0000A730', 'F'},
    {U'\U00000262', 'G'},
    {U'\U0000029C', 'H'},
    {U'\U0000026A', 'I'},
    {U'\U00001D0A', 'J'},
    {U'\U00001D0B', 'K'},
    {U'\U0000029F', 'L'},
    {U'\U00001D0D', 'M'},
    {U'\U00000274', 'N'},
    {U'\U00001D0F', 'O'},
    {U'\U00001D18', 'P'},
    {U'\U00000280', 'R'},
    {U'\U0000A731', 'S'},
    {U'\U00001D1B', 'T'},
    {U'\U00001D1C', 'U'},
    {U'\U00001D20', 'V'},
    {U'\U00001D21', 'W'},
    {U'\U0000028F', 'Y'},
    {U'\U00001D22', 'Z'},
}};

const std::array<StyledFold, 90>& sortedStyledTable()
{
    static const std::array<StyledFold, 90> sorted = [] {
        auto table = kStyledTable;
        std::sort(table.begin(), table.end(), [](const StyledFold& a, const StyledFold& b) { return a.from < b.from; });
        return table;
    }();
    return sorted;
}

constexpr char32_t kMathFirst = 0x1D400;
constexpr char32_t kMathDigitsFirst = 0x1D7CE;
constexpr char32_t kMathLast = 0x1D7FF;
constexpr char32_t kLowestStyled = 0xB2;

// The ASCII fold of a code point, or 0 when it is kept.
char styledFoldOf(char32_t cp)
{
    if (cp < kLowestStyled)
        return 0;
    if (cp >= kMathFirst && cp <= kMathLast) {
        if (cp < kMathDigitsFirst) {
            const auto offset = (cp - kMathFirst) % 52;
            return offset < 26 ? char('A' + offset) : char('a' + (offset - 26));
        }
        return char('0' + (cp - kMathDigitsFirst) % 10);
    }
    const auto& table = sortedStyledTable();
    const auto it =
        std::lower_bound(table.begin(), table.end(), cp, [](const StyledFold& f, char32_t c) { return f.from < c; });
    return (it != table.end() && it->from == cp) ? it->to : 0;
}

// Walks code points; calls f(index, length in UTF-16 units, code point).
template <typename F> void forEachCodePoint(const QString& text, F&& f)
{
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n;) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate() && i + 1 < n && text.at(i + 1).isLowSurrogate()) {
            f(i, 2, QChar::surrogateToUcs4(c, text.at(i + 1)));
            i += 2;
        } else {
            f(i, 1, char32_t(c.unicode()));
            i += 1;
        }
    }
}

} // namespace

QString repairMojibake(const QString& text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return trimmed;
    static const QString markers = QStringLiteral(u"ÃÂâ€™œ");
    const bool suspicious = std::any_of(trimmed.begin(), trimmed.end(), [](QChar c) { return markers.contains(c); });
    if (!suspicious)
        return trimmed;
    QByteArray latin1;
    latin1.reserve(trimmed.size());
    for (const QChar c : trimmed) {
        if (c.unicode() > 0xFF)
            return trimmed;
        latin1.append(char(c.unicode()));
    }
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
    QString decoded = decoder.decode(latin1);
    // The decoder holds an incomplete last sequence ("IRMÃ") without an error: only text
    // that encodes back to every byte was decoded whole.
    if (decoder.hasError() || decoded.toUtf8() != latin1)
        return trimmed;
    return decoded;
}

QString foldStyledCharacters(const QString& text)
{
    bool changes = false;
    forEachCodePoint(text, [&](qsizetype, int, char32_t cp) {
        if (!changes && styledFoldOf(cp) != 0)
            changes = true;
    });
    if (!changes)
        return text;
    QString out;
    out.reserve(text.size());
    forEachCodePoint(text, [&](qsizetype i, int length, char32_t cp) {
        if (const char folded = styledFoldOf(cp))
            out.append(QChar::fromLatin1(folded));
        else
            out.append(QStringView(text).mid(i, length));
    });
    return out;
}

QString normalizeLiveChannelName(const QString& name)
{
    static const QRegularExpression leadingTag = compiled(QStringLiteral("^\\[[^\\]]+\\]\\s*"));
    static const QRegularExpression qualityWords = compiled(QStringLiteral("\\b(?:FHD|UHD|HD|SD|4K)\\b"), true);
    static const QRegularExpression languageWords = compiled(QStringLiteral("\\b(?:FR|VF)\\b"), true);
    static const QRegularExpression leadingSeparators = compiled(QStringLiteral(u"^[\\s|·:–—-]+"));

    const QString base = foldStyledCharacters(repairMojibake(name)).trimmed();
    if (base.isEmpty())
        return name; // a blank name stays what it was rather than vanish
    QString s = base;
    removeFirst(s, leadingTag);
    s = s.trimmed();
    removeTags(s, qualityWords);
    removeTags(s, languageWords);
    s = collapseBlankRuns(s);
    if (s.isEmpty())
        return base;
    QString t = s;
    removeFirst(t, leadingSeparators);
    t = t.trimmed();
    return t.isEmpty() ? s : t;
}

QString normalizeLiveGroupName(const QString& name)
{
    static const QRegularExpression prefix = [] {
        // Case-sensitive: the country prefix must be two capitals.
        QRegularExpression re(QStringLiteral(u"^(?:\\[[^\\]]+\\]\\s*|[A-Z]{2}\\s*[|·:–—-]\\s*)"),
                              QRegularExpression::UseUnicodePropertiesOption);
        re.optimize();
        return re;
    }();
    static const QRegularExpression tvSuffix = compiled(QStringLiteral("\\s*\\|\\s*TV$"), true);
    static const QRegularExpression hdSdTail = compiled(QStringLiteral("\\s*HD/SD.*$"), true);
    static const QRegularExpression leadingSeparators = compiled(QStringLiteral(u"^[\\s|·:–—-]+"));

    const QString base = foldStyledCharacters(repairMojibake(name)).trimmed();
    if (base.isEmpty())
        return name;
    if (base == QLatin1String("Ungrouped"))
        return base;
    QString s = base;
    removeFirst(s, prefix);
    removeFirst(s, tvSuffix);
    removeFirst(s, hdSdTail);
    removeFirst(s, leadingSeparators);
    s = collapseBlankRuns(s);
    return s.isEmpty() ? base : s;
}

namespace {

// Blanks and the marks that frame a channel name: # * = ~ _ · • | and the dashes.
bool isFrameMark(char16_t c)
{
    switch (c) {
    case u'#':
    case u'*':
    case u'=':
    case u'~':
    case u'_':
    case u'\u00B7':
    case u'\u2022':
    case u'|':
    case u'-':
    case u'\u2013':
    case u'\u2014':
        return true;
    default:
        return isPatternSpace(c);
    }
}

// A letter or digit of ASCII as a case-blind match sees it: the Kelvin sign reads as k and the
// long s as s.
char16_t caseBlindAscii(char16_t c)
{
    if (c >= u'A' && c <= u'Z')
        return char16_t(c + 32);
    if (c == 0x212A)
        return u'k';
    if (c == 0x017F)
        return u's';
    return c;
}

bool isCaseBlindAlnum(char16_t c)
{
    c = caseBlindAscii(c);
    return (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9');
}

constexpr std::array<std::u16string_view, 25> kAdultWords = {
    u"adult",    u"adults",   u"adulte",   u"adultes", u"porn", u"porno",  u"pornographie", u"hardcore", u"erotic",
    u"erotique", u"erotik",   u"erotico",  u"sex",     u"sexe", u"fetish", u"hentai",       u"nsfw",     u"xrated",
    u"milf",     u"brazzers", u"onlyfans", u"18+",     u"+18",  u"18|",    u"+18|",
};

// The first characters of the words above, so that most word starts are passed over at once.
constexpr std::array<bool, 128> kAdultWordStarts = [] {
    std::array<bool, 128> starts{};
    for (const std::u16string_view word : kAdultWords)
        starts[word.front()] = true;
    return starts;
}();

} // namespace

QString tidyLiveLabel(const QString& label)
{
    const QString s = label.trimmed();
    const char16_t* c = reinterpret_cast<const char16_t*>(s.constData());
    qsizetype begin = 0;
    qsizetype end = s.size();
    while (begin < end && isFrameMark(c[begin]))
        ++begin;
    while (end > begin && isFrameMark(c[end - 1]))
        --end;
    return collapseBlankRuns(begin == 0 && end == s.size() ? s : s.sliced(begin, end - begin));
}

namespace {

// A word of the list (or three x or more) standing apart from ASCII letters and digits, in any
// letter case; read by hand, as every channel of every list is asked. `Char` is a UTF-16 unit,
// or a byte of UTF-8 text (whose bytes past ASCII stand apart, as letters past ASCII do).
template <typename Char> bool holdsAdultWord(const Char* t, qsizetype n)
{
    const auto apartAt = [&](qsizetype i) { return i >= n || !isCaseBlindAlnum(char16_t(t[i])); };
    for (qsizetype p = 0; p < n; ++p) {
        if (p > 0 && isCaseBlindAlnum(char16_t(t[p - 1])))
            continue;
        const char16_t first = caseBlindAscii(char16_t(t[p]));
        if (first == u'x') {
            qsizetype q = p;
            while (q < n && caseBlindAscii(char16_t(t[q])) == u'x')
                ++q;
            if (q - p >= 3 && apartAt(q))
                return true;
        }
        if (first >= 128 || !kAdultWordStarts[first])
            continue;
        for (const std::u16string_view word : kAdultWords) {
            if (word.front() != first || p + qsizetype(word.size()) > n)
                continue;
            qsizetype k = 1;
            while (k < qsizetype(word.size()) && caseBlindAscii(char16_t(t[p + k])) == word[std::size_t(k)])
                ++k;
            if (k == qsizetype(word.size()) && apartAt(p + k))
                return true;
        }
    }
    return false;
}

} // namespace

bool isAdultLabel(const std::optional<QString>& label)
{
    if (!label || label->isEmpty())
        return false;
    return holdsAdultWord(reinterpret_cast<const char16_t*>(label->constData()), label->size());
}

bool isAdultLabel(const QString& label)
{
    return holdsAdultWord(reinterpret_cast<const char16_t*>(label.constData()), label.size());
}

bool isAdultLatinLabel(std::string_view label)
{
    return holdsAdultWord(reinterpret_cast<const unsigned char*>(label.data()), qsizetype(label.size()));
}

bool isAdultGroup(qint64 adultCount, qint64 count, const QString& label)
{
    if (isAdultLabel(label))
        return true;
    return count > 0 && 2 * adultCount >= count;
}

bool isSeparatorRow(const QString& name)
{
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty())
        return false;
    qsizetype visible = 0;
    qsizetype marks = 0;
    static const QString markSet = QStringLiteral(u"#=-*•─█▓|_~");
    for (const QChar c : trimmed) {
        if (!c.isSpace())
            ++visible;
        if (markSet.contains(c))
            ++marks;
    }
    if (visible == 0)
        return false;
    if (2 * marks > visible)
        return true;
    static const QRegularExpression framed = [] {
        QRegularExpression re(QStringLiteral(u"^[#=\\-*•─█▓ ]{3,}.*[#=\\-*•─█▓ ]{3,}$"),
                              QRegularExpression::UseUnicodePropertiesOption);
        re.optimize();
        return re;
    }();
    return framed.match(trimmed).hasMatch();
}

} // namespace ostrel
