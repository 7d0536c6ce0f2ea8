// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "text_fitting.h"

#include <QFontMetricsF>
#include <QRegularExpression>
#include <QTextLayout>
#include <QTextOption>

#include <cmath>
#include <vector>

namespace ostrel {

namespace {

constexpr QChar ellipsis(0x2026);

// NaN and both infinities fail isfinite; zero and negative widths fail the comparison.
bool finitePositive(double value) { return std::isfinite(value) && value > 0; }

struct Layout {
    int lines = 0;
    QString lastLine;
};

// The layout object lives only inside this call, so it is gone on every path out.
Layout layOut(const QString& text, const QFont& font, double width)
{
    QTextLayout layout(text, font);
    QTextOption option;
    // A word wider than the line is broken inside the word, so it adds lines instead of running
    // past the width.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.setCacheEnabled(false);
    Layout result;
    layout.beginLayout();
    // Each line needs its width before the next createLine, because the width decides where the
    // line ends and the next one starts. lastLine is overwritten on each pass and so ends up with
    // the final line.
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        ++result.lines;
        result.lastLine = text.mid(line.textStart(), line.textLength());
    }
    layout.endLayout();
    return result;
}

// A half-open range of string indexes: "ab cd" gives {0, 2} and {3, 5}.
struct Word {
    qsizetype start;
    qsizetype end;
};

// Words are runs of non-space characters, so a separator standing alone, such as "-", counts as a
// word. A blank text gives an empty list.
std::vector<Word> wordsOf(const QString& text)
{
    static const QRegularExpression word(QStringLiteral("\\S+"));
    std::vector<Word> words;
    for (auto it = word.globalMatch(text); it.hasNext();) {
        const auto match = it.next();
        words.push_back({match.capturedStart(), match.capturedEnd()});
    }
    return words;
}

// Builds the text shown when the cut falls after the given word. For "Breaking News - Live" cut
// after "-", the prefix "Breaking News -" loses " -" and becomes "Breaking News…".
QString candidateUpTo(const QString& text, const Word& word)
{
    static const QRegularExpression trailing(QStringLiteral("[\\s\\-\\x{2013}\\x{2014}\\x{00B7}\\x{2022}|/:,;.&+]+$"));
    const QString prefix = text.left(word.end);
    QString cut = prefix;
    cut.remove(trailing);
    // A prefix made of separators alone would vanish, so it is kept: "- | Movies" cut after "|"
    // gives "- |…".
    if (cut.isEmpty()) {
        cut = prefix;
        while (!cut.isEmpty() && cut.back().isSpace())
            cut.chop(1);
    }
    return cut + ellipsis;
}

} // namespace

int laidOutLineCount(const QString& text, const QFont& font, double width) { return layOut(text, font, width).lines; }

FittedStatusText fitStatusText(const QString& text, const QFont& font, double width, int maxLines)
{
    const std::vector<Word> words = wordsOf(text);
    if (!finitePositive(width) || words.empty())
        return {text};
    const QFontMetricsF metrics(font);
    // This has to come before any line counting, because the layout would break an overlong word
    // across lines and could report that it fits.
    for (const Word& word : words)
        if (metrics.horizontalAdvance(text.mid(word.start, word.end - word.start)) > width)
            return {text, true, true, true};
    const auto fits = [&](const QString& candidate) { return layOut(candidate, font, width).lines <= maxLines; };
    if (fits(text))
        return {text};
    const auto count = static_cast<qsizetype>(words.size());
    // Binary search for the last word index whose candidate fits, relying on longer candidates not
    // fitting once a shorter one overflows. With five words it tries index 2 first, then moves to
    // 3 or 1. With one word the loop does not run.
    qsizetype low = 1, high = count - 1, found = -1;
    while (low <= high) {
        const qsizetype mid = (low + high) / 2;
        if (fits(candidateUpTo(text, words[mid]))) {
            found = mid;
            low = mid + 1;
        } else {
            high = mid - 1;
        }
    }
    // No candidate fitted, so the full text goes back with elide set and the ellipsis is left to
    // whoever draws it.
    if (found < 0)
        return {text, true, false, true};
    return {candidateUpTo(text, words[found]), true};
}

FittedMiddleText fitMiddleEllipsis(const QString& text, const QFont& font, double width)
{
    const QFontMetricsF metrics(font);
    if (!std::isfinite(width) || metrics.horizontalAdvance(text) <= width)
        return {text};
    // Splits n kept characters into head and tail: n = 20 gives 11 and 9. The clamp leaves at
    // least one character on each side, which requires n of 2 or more.
    const auto headOf = [](qsizetype n) {
        return std::clamp<qsizetype>(static_cast<qsizetype>(std::lround(0.55 * static_cast<double>(n))), 1, n - 1);
    };
    const auto candidate = [&](qsizetype n) {
        const qsizetype head = headOf(n);
        return text.left(head) + ellipsis + text.right(n - head);
    };
    // The search starts at 2 so that both sides have a character, and stops one short of the full
    // length because the whole text has already proved too wide.
    qsizetype low = 2, high = text.size() - 1, found = -1;
    while (low <= high) {
        const qsizetype mid = (low + high) / 2;
        if (metrics.horizontalAdvance(candidate(mid)) <= width) {
            found = mid;
            low = mid + 1;
        } else {
            high = mid - 1;
        }
    }
    // The first test also keeps headOf from being called with -1, where its clamp bounds would be
    // reversed. The smallest count that passes is 13, with a head of 7 and a tail of 6; 12 splits
    // into 7 and 5.
    if (found < 0 || found - headOf(found) < 6)
        return {text, true};
    return {candidate(found)};
}

double balancedTextWidth(const QString& text, const QFont& font, double width)
{
    if (!finitePositive(width) || text.trimmed().isEmpty())
        return width;
    const Layout full = layOut(text, font, width);
    // Spaces at the ends are trimmed first, so a word followed by a space still counts as lone,
    // while a blank line does not.
    const auto loneWord = [](const QString& line) {
        const QString trimmed = line.trimmed();
        return !trimmed.isEmpty() && !trimmed.contains(QRegularExpression(QStringLiteral("\\s")));
    };
    if (full.lines < 2 || !loneWord(full.lastLine))
        return width;
    const QFontMetricsF metrics(font);
    double widest = 0;
    for (const Word& word : wordsOf(text))
        widest = std::max(widest, metrics.horizontalAdvance(text.mid(word.start, word.end - word.start)));
    // Going below the widest word would break it inside, and going below 60 % would make the block
    // too narrow. A width of 300 gives a floor of 180 unless a word is wider than that.
    const double floor = std::max(0.6 * width, widest);
    // Tries 296, 292 and so on for a width of 300. The first match is returned, so the text is
    // narrowed no more than these steps need.
    for (double candidate = width - 4; candidate >= floor; candidate -= 4) {
        const Layout narrower = layOut(text, font, candidate);
        if (narrower.lines == full.lines && !loneWord(narrower.lastLine) && !narrower.lastLine.trimmed().isEmpty())
            return candidate;
    }
    return width;
}

QString groupedCount(qint64 value)
{
    const bool negative = value < 0;
    // Through the unsigned magnitude, so the most negative value has its digits too.
    const quint64 magnitude = negative ? 0 - static_cast<quint64>(value) : static_cast<quint64>(value);
    const QString digits = QString::number(magnitude);
    QString grouped;
    for (qsizetype i = 0; i < digits.size(); ++i) {
        // A gap goes in wherever the digits left are a multiple of three: "1234567" gets one with
        // 6 left and one with 3 left. The test for i > 0 prevents a leading gap in "123".
        if (i > 0 && (digits.size() - i) % 3 == 0)
            grouped += QChar(0x202F);
        grouped += digits[i];
    }
    return negative ? QStringLiteral("-") + grouped : grouped;
}

} // namespace ostrel
