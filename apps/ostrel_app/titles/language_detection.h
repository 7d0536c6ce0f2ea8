#pragma once

#include "titles/language_code_set.h"
#include "titles/media_types.h"

#include <QString>
#include <QStringList>
#include <QStringView>

#include <map>
#include <optional>
#include <set>

namespace ostrel {

// Which audio languages an item carries, judged from its name, its group and its script.
struct LanguageDetection {
    PlaybackLanguageSignal signal = PlaybackLanguageSignal::neutral;
    LanguageCodeSet codes;
    bool multi = false;

    static LanguageDetection multiLanguage() { return {PlaybackLanguageSignal::explicit_, {}, true}; }
    static LanguageDetection neutralLanguage() { return {}; }
    static LanguageDetection explicitCodes(LanguageCodeSet codes)
    {
        return {PlaybackLanguageSignal::explicit_, codes, false};
    }

    bool operator==(const LanguageDetection &) const = default;
};

// What the group titles of one source say about its languages.
struct GroupLanguageTable {
    std::set<QString> tags;                  // leading group tags seen
    std::map<QString, LanguageCodeSet> tagLanguages; // tag -> exactly one code
    std::optional<QString> dominant;

    bool isEmpty() const { return tags.empty() && tagLanguages.empty() && !dominant; }
    bool operator==(const GroupLanguageTable &) const = default;
};

LanguageDetection detectLanguage(std::optional<QStringView> groupTitle, QStringView name,
                                 const GroupLanguageTable *table = nullptr);
GroupLanguageTable pickDominantLanguage(const QStringList &groupTitles);

// The code of the token's alias row (the token as given; rows are lower case), or none.
std::optional<QString> languageCodeForAlias(QStringView token);
// Streaming services, countries and catalogue words that never name a language.
bool isServiceOrCountryTag(QStringView token);
std::optional<QString> scriptLanguage(QStringView text);

// Leading tag of a name or group title ("[FR] ...", "UK-EN: ...", "DE | ..."), as written.
std::optional<QString> titleLeadingTag(QStringView text);
// Bracket tag of a group title, trimmed and lower-cased.
std::optional<QString> groupBracketTag(QStringView groupTitle);
LanguageCodeSet tagLanguages(QStringView tag, std::optional<QStringView> bracketTag,
                             const GroupLanguageTable *table);
LanguageDetection groupWordLanguages(QStringView text);

} // namespace ostrel
