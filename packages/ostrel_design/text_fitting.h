// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

// Fitting titles into tight spaces with the real text layout: word-wise shortening, the middle
// ellipsis of file names, the balanced width that avoids a lone last word, and the grouping of
// counts. Every layout is measured at the font's own size, which already carries the surface's
// text scale.

#include <QFont>
#include <QString>

namespace ostrel {

struct FittedStatusText {
    QString text;
    bool shortened = false;
    // One line with an end ellipsis (a single word is wider than the box).
    bool singleLine = false;
    // The text still overflows and ends with the toolkit's ellipsis.
    bool elide = false;
};

// Cuts after the last whole word that still fits `maxLines` lines of `width`, drops trailing
// separators (spaces, dashes, dots, bullets, bars, slashes, colons, commas, semicolons,
// ampersands, plus signs) and appends "…". A non-finite or non-positive width keeps the text.
FittedStatusText fitStatusText(const QString& text, const QFont& font, double width, int maxLines = 2);

struct FittedMiddleText {
    QString text;
    // Shown with an end ellipsis instead: nothing fitted, or the tail would be too short.
    bool elideEnd = false;
};

// One line: the start and the end of the text around "…", about 55 % of the kept characters
// at the start.
FittedMiddleText fitMiddleEllipsis(const QString& text, const QFont& font, double width);

// The width at which the text keeps its line count but no longer ends on a lone word.
double balancedTextWidth(const QString& text, const QFont& font, double width);

// Digits in groups of three from the right, joined by a narrow no-break space; "-" first when
// negative.
QString groupedCount(qint64 value);

// Lines the text takes at `width` (word wrap, a word wider than the line broken anywhere).
int laidOutLineCount(const QString& text, const QFont& font, double width);

} // namespace ostrel
