// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include "model/media_types.h"
#include "titles/language_code_set.h"
#include "titles/token_table.h"

#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>

namespace ostrel {

// Which audio languages an item carries, judged from its name, its group and its script.
struct LanguageDetection {
    PlaybackLanguageSignal signal = PlaybackLanguageSignal::neutral;
    LanguageCodeSet codes;
    bool multi = false;

    // Explicit, no codes, multi.
    static LanguageDetection multiLanguage() { return {PlaybackLanguageSignal::explicit_, {}, true}; }
    // Neutral, no codes.
    static LanguageDetection neutralLanguage() { return {}; }
    static LanguageDetection explicitCodes(LanguageCodeSet codes)
    {
        return {PlaybackLanguageSignal::explicit_, codes, false};
    }

    bool operator==(const LanguageDetection&) const = default;
};

// What the group titles of one source say about its languages (built by pickDominantLanguage).
// Tags are lower-case leading group tags.
class GroupLanguageTable {
public:
    bool isEmpty() const { return tags_.size() == 0 && tagLanguages_.size() == 0 && dominant_ < 0; }

    bool hasTag(QStringView tag) const { return tags_.contains(tag); }
    // The one code a tag stands for in this source, or null.
    const LanguageCodeSet* languagesOfTag(QStringView tag) const { return tagLanguages_.find(tag); }
    std::optional<QString> dominant() const
    {
        return dominant_ < 0 ? std::nullopt : std::optional<QString>(LanguageCodeSet::codeAt(dominant_));
    }
    int dominantIndex() const { return dominant_; }
    // Lookups by packed lower-case tag, for the detection's hot path.
    bool hasTag(const titles_detail::TokenKey& tag) const { return tags_.find(tag) != nullptr; }
    const LanguageCodeSet* languagesOfTag(const titles_detail::TokenKey& tag) const { return tagLanguages_.find(tag); }

    // Sorted, for inspection.
    QStringList tags() const;
    QStringList mappedTags() const;

    void addTag(QStringView tag) { tags_.insert(tag.toLatin1().toStdString(), true); }
    void setTagLanguages(QStringView tag, LanguageCodeSet codes)
    {
        tagLanguages_.slot(tag.toLatin1().toStdString()) = codes;
    }
    void setDominantIndex(int index) { dominant_ = index; }

private:
    titles_detail::TokenSet tags_;
    titles_detail::TokenTable<LanguageCodeSet> tagLanguages_;
    int dominant_ = -1;
};

// groupTitle may be empty (absent); table may be null (none).
LanguageDetection detectLanguage(QStringView groupTitle, QStringView name, const GroupLanguageTable* table = nullptr);
GroupLanguageTable pickDominantLanguage(const QStringList& groupTitles);

// The code of the token's alias row (rows are lower case), or none.
std::optional<QString> languageCodeForAlias(QStringView token);
// Streaming services, countries and catalogue words that never name a language.
bool isServiceOrCountryTag(QStringView token);
std::optional<QString> scriptLanguage(QStringView text);

// Leading tag of a name or group title ("[FR] ...", "UK-EN: ...", "DE | ..."), as written.
std::optional<QString> titleLeadingTag(QStringView text);
// Bracket tag of a group title, trimmed and lower-cased.
std::optional<QString> groupBracketTag(QStringView groupTitle);
LanguageCodeSet tagLanguages(QStringView tag, QStringView bracketTag, const GroupLanguageTable* table);
LanguageDetection groupWordLanguages(QStringView text);

} // namespace ostrel
