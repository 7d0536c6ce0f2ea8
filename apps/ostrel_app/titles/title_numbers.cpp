// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

// Years, season and episode numbers and stream protocols read from titles and addresses.

#include "titles/title_analysis.h"

#include "titles/text_scan.h"
#include "titles/token_table.h"

#include <QDate>
#include <QVarLengthArray>

#include <atomic>
#include <chrono>

namespace ostrel {

using namespace titles_detail;

namespace {

// Word characters for boundary tests: letters, digits and marks of any script, so a rule
// never starts or ends inside an accented word.
bool isWordAt(QStringView s, qsizetype i)
{
    if (i < 0 || i >= s.size())
        return false;
    // An index on the second half of a surrogate pair is judged by the whole character. Boundary
    // tests look at i - 1, which for a letter outside the basic plane is that second half.
    char16_t c = s[i].unicode();
    if (QChar::isLowSurrogate(c) && i > 0 && QChar::isHighSurrogate(s[i - 1].unicode()))
        return isWordCp(QChar::surrogateToUcs4(s[i - 1].unicode(), c));
    return isWordCp(codePointAt(s, i).value);
}

// The start of the text counts as a boundary, since isWordAt() is false for index -1.
bool isBoundaryBefore(QStringView s, qsizetype i) { return !isWordAt(s, i - 1); }
// \b-style: the underscore counts as a word character too.
bool isRegexWordAt(QStringView s, qsizetype i) { return i >= 0 && i < s.size() && (s[i] == u'_' || isWordAt(s, i)); }

// Accepts any index, negative or past the end, so callers can probe ahead without a length check.
// ASCII digits only, because readNumber() subtracts '0'.
bool isDigit(QStringView s, qsizetype i)
{
    return i >= 0 && i < s.size() && s[i].unicode() >= u'0' && s[i].unicode() <= u'9';
}

// `lower` must be lower case if it is a letter: only A to Z in the text are folded, by adding 32,
// and every other character has to match exactly.
bool isChar(QStringView s, qsizetype i, char16_t lower)
{
    if (i < 0 || i >= s.size())
        return false;
    char16_t c = s[i].unicode();
    if (c >= u'A' && c <= u'Z')
        c += 32;
    return c == lower;
}

// A negative i is allowed and gives false, because isChar() refuses the first character;
// matchWordSeason() relies on this when the text before its number is shorter than the word.
bool startsWithAt(QStringView s, qsizetype i, QLatin1StringView lowerWord)
{
    if (i + lowerWord.size() > s.size())
        return false;
    for (qsizetype k = 0; k < lowerWord.size(); ++k)
        if (!isChar(s, i + k, char16_t(lowerWord[k].unicode())))
            return false;
    return true;
}

// Length of the digit run at i.
qsizetype digitRun(QStringView s, qsizetype i)
{
    qsizetype j = i;
    while (isDigit(s, j))
        ++j;
    return j - i;
}

// The caller must have checked that len digits stand at i; nothing is tested here. Callers pass at
// most four digits, so the int can't overflow.
int readNumber(QStringView s, qsizetype i, qsizetype len)
{
    int v = 0;
    for (qsizetype k = 0; k < len; ++k)
        v = v * 10 + (s[i + k].unicode() - u'0');
    return v;
}

// Returns i itself when no space stands there, which matchWordSeason() uses to tell that a
// required space is absent.
qsizetype skipSpacesFrom(QStringView s, qsizetype i)
{
    while (i < s.size() && isSpaceChar(s[i].unicode()))
        ++i;
    return i;
}

int thisCalendarYear()
{
    // Re-read once a minute: the date is asked for on nearly every title.
    static std::atomic<qint64> validUntil{0};
    static std::atomic<int> year{0};
    const qint64 now =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    if (now >= validUntil.load(std::memory_order_relaxed)) {
        year.store(QDate::currentDate().year(), std::memory_order_relaxed);
        validUntil.store(now + 60, std::memory_order_relaxed);
    }
    return year.load(std::memory_order_relaxed);
}

// Four digits from 1900 to 2099. The digit checks come first and stop at the end of the text, so
// the indexing after them stays in range. A fifth digit is not looked at; callers that care test
// it themselves.
bool isYearDigits(QStringView s, qsizetype i)
{
    return isDigit(s, i) && isDigit(s, i + 1) && isDigit(s, i + 2) && isDigit(s, i + 3) &&
           ((s[i] == u'1' && s[i + 1] == u'9') || (s[i] == u'2' && s[i + 1] == u'0'));
}

// A word for which shortTokenKey() gives no key counts as no tag, so it ends the backward search
// in extractReleaseYear() instead of being skipped.
bool tokenKeyIsQualityTag(QStringView word)
{
    char16_t buf[maxTokenKeyLength];
    QStringView key;
    return shortTokenKey(word, buf, key) && isQualityTag(key);
}

} // namespace

// Next year is accepted too: with currentYear 2024, 2025 passes and 2026 does not. The calendar is
// used when no year is passed in.
bool isPlausibleYear(int year, std::optional<int> currentYear)
{
    return year >= 1900 && year <= currentYear.value_or(thisCalendarYear()) + 1;
}

std::optional<int> extractReleaseYear(QStringView name, std::optional<int> currentYear)
{
    const QStringView s = trimView(name);
    // "(1999)" or "[ 2001 ]" anywhere: the last one wins, whatever its value.
    std::optional<int> bracketed;
    for (qsizetype i = 0; i < s.size(); ++i) {
        if (s[i] != u'(' && s[i] != u'[')
            continue;
        qsizetype j = skipSpacesFrom(s, i + 1);
        // The fifth digit is refused so that "(20015)" is not read as 2001.
        if (!isYearDigits(s, j) || isDigit(s, j + 4))
            continue;
        const qsizetype k = skipSpacesFrom(s, j + 4);
        if (k < s.size() && (s[k] == u')' || s[k] == u']'))
            bracketed = readNumber(s, j, 4);
    }
    // A bracketed year skips isPlausibleYear(), so "Name (2080)" gives 2080 while "Name 2080" is
    // held to next year's limit.
    if (bracketed)
        return bracketed;

    // The last word that is not a quality tag, the first word excepted: read from the end, as
    // only the tail of the name counts. Dotted release names are spaced out first.
    bool hasSpace = false;
    for (QChar c : s)
        if (isSpaceChar(c.unicode())) {
            hasSpace = true;
            break;
        }
    QStringView w;
    if (hasSpace) {
        // s is trimmed: a word that starts at 0 is the first one.
        qsizetype end = s.size();
        for (;;) {
            while (end > 0 && isSpaceChar(s[end - 1].unicode()))
                --end;
            qsizetype start = end;
            while (start > 0 && !isSpaceChar(s[start - 1].unicode()))
                --start;
            // Only the first word is left, and it is never taken as the year: a name that opens
            // with a number, followed by nothing but quality tags, gives none.
            if (start == 0)
                return std::nullopt;
            const QStringView word = s.mid(start, end - start);
            if (!tokenKeyIsQualityTag(word)) {
                w = word;
                break;
            }
            end = start;
        }
    } else {
        QVarLengthArray<QStringView, 24> words;
        if (!splitDottedName(s, words))
            return std::nullopt; // one word: never a year
        // Stops at index 0 even if that word is a tag, so a result of 0 means that no candidate
        // follows the first word.
        qsizetype last = words.size() - 1;
        while (last > 0 && tokenKeyIsQualityTag(words[last]))
            --last;
        if (last <= 0)
            return std::nullopt;
        w = words[last];
    }
    // "(?:^|[\s._-])((?:19|20)\d{2})\s*$" on the words up to that one.
    if (w.size() < 4 || !isYearDigits(w, w.size() - 4))
        return std::nullopt;
    // The year may be the tail of a longer word if a separator precedes it: "Name-1999" gives
    // 1999, "Name1999" gives none.
    if (w.size() > 4) {
        const QChar before = w[w.size() - 5];
        if (before != u'.' && before != u'_' && before != u'-' && !isSpaceChar(before.unicode()))
            return std::nullopt;
    }
    const int year = readNumber(w, w.size() - 4, 4);
    if (!isPlausibleYear(year, currentYear))
        return std::nullopt;
    return year;
}

namespace {

// Position and length in UTF-16 units. findDigitRuns() records whole runs in text order, so a rule
// that limits the length rejects a long number instead of reading a part of it.
struct DigitRun {
    qsizetype start;
    qsizetype length;
};

using DigitRuns = QVarLengthArray<DigitRun, 16>;

// Every rule reads its numbers from an ASCII digit run, so the runs are found once.
void findDigitRuns(QStringView s, DigitRuns& runs)
{
    const char16_t* p = s.utf16();
    const qsizetype n = s.size();
    for (qsizetype i = 0; i < n; ++i) {
        if (p[i] < u'0' || p[i] > u'9')
            continue;
        const qsizetype start = i;
        while (i < n && p[i] >= u'0' && p[i] <= u'9')
            ++i;
        runs.append({start, i - start});
    }
}

// "s01e02", "S1 - E12"
std::optional<SeasonEpisode> matchSxxEyy(QStringView s, const DigitRuns& runs)
{
    for (const DigitRun& r : runs) {
        const qsizetype p = r.start - 1;
        // For "s01e02" the run "01" starts at 1 and p is 0, the "s". The boundary test keeps an
        // "s" that ends a word, as in "tens01e02", from counting.
        if (r.length > 3 || !isChar(s, p, u's') || !isBoundaryBefore(s, p))
            continue;
        qsizetype q = r.start + r.length;
        // Skips whatever is not a letter, digit or mark, so "S1 - E12" reaches its "E" and gives
        // season 1, episode 12.
        while (q < s.size() && !isWordAt(s, q))
            ++q;
        if (!isChar(s, q, u'e'))
            continue;
        const qsizetype d2 = digitRun(s, q + 1);
        // Four or more digits are refused outright, not cut to three.
        if (d2 < 1 || d2 > 3)
            continue;
        return SeasonEpisode{readNumber(s, r.start, r.length), readNumber(s, q + 1, d2)};
    }
    return std::nullopt;
}

// "1x05"
std::optional<SeasonEpisode> matchNxM(QStringView s, const DigitRuns& runs)
{
    for (const DigitRun& r : runs) {
        // At most two digits before the "x", so a picture size such as "1920x1080" is no episode;
        // "12x1080" fails on the four digits after it.
        if (r.length > 2 || !isBoundaryBefore(s, r.start) || !isChar(s, r.start + r.length, u'x'))
            continue;
        const qsizetype e = r.start + r.length + 1;
        const qsizetype d2 = digitRun(s, e);
        if (d2 >= 1 && d2 <= 3)
            return SeasonEpisode{readNumber(s, r.start, r.length), readNumber(s, e, d2)};
    }
    return std::nullopt;
}

// "season 2 episode 3", "saison 2 ep. 3"
std::optional<SeasonEpisode> matchWordSeason(QStringView s, const DigitRuns& runs, QLatin1StringView word)
{
    for (const DigitRun& r : runs) {
        if (r.length > 3)
            continue;
        qsizetype w = r.start;
        while (w > 0 && isSpaceChar(s[w - 1].unicode()))
            --w;
        // At least one space must separate word and number: "season 2" matches, "season2" does
        // not.
        if (w == r.start || !startsWithAt(s, w - word.size(), word) || w - word.size() < 0)
            continue;
        qsizetype q = r.start + r.length;
        const qsizetype sp = skipSpacesFrom(s, q);
        if (sp == q || !startsWithAt(s, sp, QLatin1StringView("ep")))
            continue;
        q = sp + 2;
        if (startsWithAt(s, q, QLatin1StringView("isode")))
            q += 5;
        q = skipSpacesFrom(s, q);
        if (q < s.size() && s[q] == u'.')
            q = skipSpacesFrom(s, q + 1);
        // A longer run is cut here, not refused: "season 2 episode 1234" gives episode 123.
        const qsizetype d2 = std::min<qsizetype>(digitRun(s, q), 3);
        if (d2 < 1)
            continue;
        return SeasonEpisode{readNumber(s, r.start, r.length), readNumber(s, q, d2)};
    }
    return std::nullopt;
}

// "2-05"
std::optional<SeasonEpisode> matchDashed(QStringView s, const DigitRuns& runs)
{
    for (const DigitRun& r : runs) {
        const qsizetype dash = r.start + r.length;
        if (r.length > 2 || !isBoundaryBefore(s, r.start) || dash >= s.size() || s[dash] != u'-')
            continue;
        const qsizetype e = dash + 1;
        // Exactly two digits and then no word character: "2-05" gives season 2, episode 5, while
        // "2-5" and "2-051" fail. The two-digit limit on the first number keeps out "2010-05".
        if (digitRun(s, e) == 2 && !isWordAt(s, e + 2))
            return SeasonEpisode{readNumber(s, r.start, r.length), readNumber(s, e, 2)};
    }
    return std::nullopt;
}

bool isEpisodeSeparator(QStringView s, qsizetype i)
{
    if (i < 0 || i >= s.size())
        return false;
    const char16_t c = s[i].unicode();
    return c == u'-' || c == u'_' || c == u'.' || isSpaceChar(c);
}

// "ep 7", "e.12": season 1. Read backwards from the number: spaces, an optional ".", an
// optional "p", then the "e" at the start of the mark.
std::optional<SeasonEpisode> matchEpisodeOnly(QStringView s, const DigitRuns& runs)
{
    for (const DigitRun& r : runs) {
        const qsizetype end = r.start + r.length;
        // The number must end the name or be followed by a separator, so "ep 7v2" gives nothing.
        if (r.length > 3 || (end < s.size() && !isEpisodeSeparator(s, end)))
            continue;
        qsizetype p = r.start - 1;
        while (p >= 0 && isSpaceChar(s[p].unicode()))
            --p;
        if (p >= 0 && s[p] == u'.')
            --p;
        if (isChar(s, p, u'p'))
            --p;
        // The "e" has to open its word. In "The 12" and "Step 2" the backward reading also arrives
        // at an "e", but the letter before it rules the match out.
        if (!isChar(s, p, u'e') || (p > 0 && !isEpisodeSeparator(s, p - 1)))
            continue;
        return SeasonEpisode{1, readNumber(s, r.start, r.length)};
    }
    return std::nullopt;
}

} // namespace

// Tries the rules in a fixed order and returns the first match, wherever in the name it stands.
// matchEpisodeOnly() has to come last: it would read "season 2 ep 3" as season 1, episode 3.
std::optional<SeasonEpisode> parseSeasonEpisode(QStringView name)
{
    DigitRuns runs;
    findDigitRuns(name, runs);
    if (runs.isEmpty())
        return std::nullopt;
    // The rules compare ASCII letters in any case, which is what lower-casing first gives them.
    if (auto r = matchSxxEyy(name, runs))
        return r;
    if (auto r = matchNxM(name, runs))
        return r;
    if (auto r = matchWordSeason(name, runs, QLatin1StringView("season")))
        return r;
    if (auto r = matchWordSeason(name, runs, QLatin1StringView("saison")))
        return r;
    if (auto r = matchDashed(name, runs))
        return r;
    return matchEpisodeOnly(name, runs);
}

namespace {

// Replaces each "\bS\d{1,2}E\d{1,2}\b" (sxe false) or "\b\d{1,2}x\d{1,2}\b" (sxe true) with a space.
QString blankEpisodeMarks(QStringView s, bool crossForm)
{
    QString out;
    out.reserve(s.size());
    qsizetype copied = 0;
    for (qsizetype p = 0; p < s.size(); ++p) {
        // The underscore counts as part of a word here, so "Show_S01E02" keeps its mark.
        if (isRegexWordAt(s, p - 1))
            continue;
        qsizetype q = p;
        if (!crossForm) {
            if (!isChar(s, q, u's'))
                continue;
            ++q;
        }
        const qsizetype d1 = digitRun(s, q);
        if (d1 < 1 || d1 > 2)
            continue;
        q += d1;
        if (!isChar(s, q, crossForm ? u'x' : u'e'))
            continue;
        ++q;
        const qsizetype d2 = digitRun(s, q);
        // Unlike parseSeasonEpisode(), which reads up to three digits, this takes two at most:
        // "S01E100" stays in the text.
        if (d2 < 1 || d2 > 2 || isRegexWordAt(s, q + d2))
            continue;
        out.append(s.mid(copied, p - copied));
        out.append(QLatin1Char(' '));
        copied = q + d2;
        // The loop's own increment then resumes right after the mark.
        p = copied - 1;
    }
    out.append(s.mid(copied));
    return out;
}

} // namespace

// Cuts the marks out and squeezes each run of spaces to one, with none at either end: "Show S01E02
// Pilot" becomes "Show Pilot".
std::optional<QString> seasonEpisodeSeriesTitle(QStringView name, QStringView normalized)
{
    const QString blanked = blankEpisodeMarks(blankEpisodeMarks(name, false), true);
    QString out;
    out.reserve(blanked.size());
    bool pendingSpace = false;
    for (QChar c : blanked) {
        if (isSpaceChar(c.unicode())) {
            // Leading spaces are dropped because nothing has been written yet; trailing ones
            // because a space is added only before a further character.
            pendingSpace = !out.isEmpty();
            continue;
        }
        if (pendingSpace)
            out.append(QLatin1Char(' '));
        pendingSpace = false;
        out.append(c);
    }
    if (!out.isEmpty())
        return out;
    // Nothing but marks and spaces was left, as with "S01E02". The name is then returned
    // unchanged; `normalized` is tested only for being empty.
    if (!normalized.isEmpty())
        return name.toString();
    return std::nullopt;
}

StreamProtocol detectStreamProtocol(QStringView url)
{
    // The path: after the scheme and authority, before the query or fragment.
    qsizetype start = 0;
    const qsizetype scheme = url.indexOf(u"://");
    const qsizetype queryOrFragment = [&] {
        for (qsizetype i = 0; i < url.size(); ++i)
            if (url[i] == u'?' || url[i] == u'#')
                return i;
        return url.size();
    }();
    if (scheme >= 0 && scheme < queryOrFragment) {
        start = scheme + 3;
        while (start < queryOrFragment && url[start] != u'/')
            ++start;
    }
    const QStringView path = url.mid(start, queryOrFragment - start);
    if (path.endsWith(u".m3u8", Qt::CaseInsensitive))
        return StreamProtocol::hlsManifest;
    if (path.endsWith(u".ts", Qt::CaseInsensitive))
        return StreamProtocol::mpegTs;
    return StreamProtocol::progressive;
}

} // namespace ostrel
