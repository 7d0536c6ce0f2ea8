// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include <QHash>
#include <QString>
#include <QStringView>

#include <array>
#include <optional>
#include <span>

namespace ostrel {

// One row of the fixed table of languages offered for audio and understood by the
// language-code normaliser.
struct LanguageEntry {
    QStringView code; // two letters, the key
    QStringView englishName;
    QStringView nativeName;
    std::array<QStringView, 2> aliases; // three-letter codes; unused slots are empty
};

// The 184 rows in order of code.
std::span<const LanguageEntry> languageTable();

// code -> row, built once at first use.
const QHash<QString, const LanguageEntry*>& languagesByCode();

// The table's code for a lower-case code or alias ("ara" -> "ar"), or none.
std::optional<QString> languageTableCode(QStringView codeOrAlias);

} // namespace ostrel
