// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include <QString>

#include <optional>
#include <string_view>

namespace ostrel {

// Display rules shared by every live screen. All pure; every pattern is compiled once.

// Repairs a UTF-8 name that was read as Latin-1 ("Ã©" back to "é"). Returns the trimmed text
// when there is nothing to repair or the repair is not possible. Never fails.
QString repairMojibake(const QString& text);

// Folds styled letters (modifier and small capitals, super- and subscripts, mathematical
// alphanumerics) to plain ASCII. Returns the input itself, without copying, when nothing folds.
QString foldStyledCharacters(const QString& text);

// Stored channel name -> display name. Never empty for a non-empty input.
QString normalizeLiveChannelName(const QString& name);

// Group name -> display name. "Ungrouped" stays as it is.
QString normalizeLiveGroupName(const QString& name);

// Trims decorative runs (# * = ~ _ · • | - – — and blanks) at both ends and collapses blank runs.
// May return an empty text; callers then keep their trimmed input.
QString tidyLiveLabel(const QString& label);

// True when the label holds an adult-content word standing on its own.
bool isAdultLabel(const std::optional<QString>& label);
bool isAdultLabel(const QString& label);
// The same test on a label's UTF-8 bytes when they are ASCII or ASCII with letters of U+00C0 to
// U+00FF (no adult word holds these, and none folds to an ASCII letter).
bool isAdultLatinLabel(std::string_view label);

// Adult by label, or when at least half of a non-empty group's channels are adult.
bool isAdultGroup(qint64 adultCount, qint64 count, const QString& label);

// Decorative rows such as "===== NEWS =====" that some playlists list as channels.
bool isSeparatorRow(const QString& name);

} // namespace ostrel
