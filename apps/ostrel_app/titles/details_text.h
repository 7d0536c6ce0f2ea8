// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace ostrel {

// The words of a details page's metadata lines, shared by its three layouts.

// The year of a "yyyy-mm-dd" date: its first four characters when they read as a number.
QString releaseYearText(const std::optional<QString>& date);
// "59 min", "1h35", "2h00"; empty for no runtime or one that is not positive.
QString runtimeText(const std::optional<int>& minutes);
// The items joined by "  ·  ": the given ones (empty ones skipped), then the first genre and a
// second one only while the whole line stays within 54 characters. No item wraps inside.
QString metadataLineText(const QStringList& items, const QStringList& genres);
// The first two genres of a details page's hero.
QStringList firstGenres(const QStringList& genres, int count = 2);
// The rating with one decimal ("7.8"); empty without one.
QString ratingText(const std::optional<double>& rating);

} // namespace ostrel
