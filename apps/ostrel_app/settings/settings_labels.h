// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include "core/ostrel_l10n.h"
#include "settings/language_table.h"
#include "settings/local_settings.h"

#include <QString>

#include <optional>
#include <vector>

namespace ostrel {

// How the next episode starts, as the settings pages offer it. Order fixed.
enum class NextEpisodeMode { atEnd, beforeEnd, off };

NextEpisodeMode nextEpisodeModeOf(const LocalSettings& settings);
// "15 s", "2 min", "5% of the runtime".
QString nextEpisodeOffsetLabel(const OstrelL10n& l10n, const NextEpisodeOffset& offset);
QString nextEpisodeSummaryText(const OstrelL10n& l10n, const LocalSettings& settings);
// The fixed offsets, with the stored one appended when it is none of them.
std::vector<NextEpisodeOffset> nextEpisodeOffsetChoices(const NextEpisodeOffset& stored);

// "<native> • <English>", or the English name alone when both are the same.
QString languageDisplayName(const LanguageEntry& entry);
// "App language" for none; a code outside the table is shown upper-cased as stored.
QString audioLanguageLabel(const OstrelL10n& l10n, const std::optional<QString>& code);
QString subtitleModeLabel(const OstrelL10n& l10n, SubtitleMode mode);
QString decoderPreferenceLabel(const OstrelL10n& l10n, PlayerDecoderPreference preference);

// Lower case, trimmed, with the accents of Latin letters removed; other scripts are kept.
QString foldLatinAccents(const QString& text);
// The rows whose code, English or native name, folded, holds the folded query (every row for
// an empty one), by English name. Aliases play no part.
std::vector<const LanguageEntry*> languagesMatching(const QString& query);

} // namespace ostrel
