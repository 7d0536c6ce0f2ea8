// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

// The fixed word tables shared by title analysis and language detection, built once.

#include "titles/language_code_set.h"
#include "titles/token_table.h"

#include <cstdint>

namespace ostrel::titles_detail {

struct TitleTables {
    TokenSet qualityTags; // 66 tags dropped from normalised titles
    TokenSet shortLanguageTags; // short leading tags
    TokenSet bracketLanguageWords;
    TokenSet serviceOrCountryTags;
    TokenSet multiTags;
    TokenSet ambiguousTags;
    TokenTable<std::int16_t> aliasCodes; // alias key -> code index
    TokenTable<LanguageCodeSet> strongReleaseTags;
    TokenTable<LanguageCodeSet> multiCountryTags;
    TokenTable<LanguageCodeSet> groupWords;
    TokenTable<TokenTable<LanguageCodeSet>> countryTagTables; // bracket tag -> tag -> codes
};

const TitleTables& titleTables();

// Index of a code in the known code list; the code must be known.
int knownCodeIndex(const char* code);

} // namespace ostrel::titles_detail
