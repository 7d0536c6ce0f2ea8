// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "settings/settings_labels.h"

#include "settings/profile_payload_codecs.h"

#include <algorithm>

namespace ostrel {

// Turns settings values into the texts and choices of the settings pages, in English or French
// through OstrelL10n, and searches the language table. The next-episode mode is derived from two
// settings: autoplay switched off wins over any timing, and the summary text builds on that mode
// and on the offset label. Language search folds accents on both the query and the table texts, so
// the two sides compare alike. The functions keep no state of their own.
NextEpisodeMode nextEpisodeModeOf(const LocalSettings& settings)
{
    if (!settings.autoplayNextEpisode)
        return NextEpisodeMode::off;
    return settings.nextEpisodeTiming == NextEpisodeTiming::beforeEnd ? NextEpisodeMode::beforeEnd
                                                                      : NextEpisodeMode::atEnd;
}

QString nextEpisodeOffsetLabel(const OstrelL10n& l10n, const NextEpisodeOffset& offset)
{
    if (offset.isPercent)
        return l10n.text(QStringLiteral("%1% of the runtime"), QStringLiteral("%1 % de la durée")).arg(offset.amount);
    // Only whole minutes are shown as minutes: 120 gives "2 min" and 60 gives "1 min", while 45
    // and 90 stay "45 s" and "90 s".
    if (offset.amount < 60 || offset.amount % 60 != 0)
        return QStringLiteral("%1 s").arg(offset.amount);
    return QStringLiteral("%1 min").arg(offset.amount / 60);
}

QString nextEpisodeSummaryText(const OstrelL10n& l10n, const LocalSettings& settings)
{
    switch (nextEpisodeModeOf(settings)) {
    case NextEpisodeMode::off:
        return l10n.text(QStringLiteral("Off"), QStringLiteral("Désactivé"));
    case NextEpisodeMode::atEnd:
        return l10n.text(QStringLiteral("At the end of the video"), QStringLiteral("À la fin de la vidéo"));
    // Only this mode needs the offset, so it leaves the switch and the text is joined below, for
    // example "2 min before the end".
    case NextEpisodeMode::beforeEnd:
        break;
    }
    return nextEpisodeOffsetLabel(l10n, settings.nextEpisodeOffset) +
           l10n.text(QStringLiteral(" before the end"), QStringLiteral(" avant la fin"));
}

std::vector<NextEpisodeOffset> nextEpisodeOffsetChoices(const NextEpisodeOffset& stored)
{
    std::vector<NextEpisodeOffset> choices{{15, false},  {30, false}, {60, false}, {120, false},
                                           {180, false}, {5, true},   {10, true}};
    // Keeps a stored offset selectable when it is not on the list: 90 seconds becomes an eighth
    // choice at the end, out of numeric order.
    if (std::find(choices.begin(), choices.end(), stored) == choices.end())
        choices.push_back(stored);
    return choices;
}

QString languageDisplayName(const LanguageEntry& entry)
{
    if (entry.nativeName == entry.englishName)
        return entry.englishName.toString();
    return entry.nativeName.toString() + QStringLiteral(" • ") + entry.englishName.toString();
}

QString audioLanguageLabel(const OstrelL10n& l10n, const std::optional<QString>& code)
{
    if (!code)
        return l10n.text(QStringLiteral("App language"), QStringLiteral("Langue de l’app"));
    // Normalising first lets a stored tag such as "PT_br" find the row for "pt". If no row is
    // found, the text below is built from the code as stored, not from the normalised one.
    if (const std::optional<QString> normalised = normalizeLanguageCode(code)) {
        const auto& table = languagesByCode();
        if (const auto found = table.constFind(*normalised); found != table.constEnd())
            return languageDisplayName(**found);
    }
    return code->toUpper();
}

QString subtitleModeLabel(const OstrelL10n& l10n, SubtitleMode mode)
{
    return mode == SubtitleMode::uiOnForeignAudio
               ? l10n.text(QStringLiteral("Enable on foreign audio"), QStringLiteral("Activer en VO"))
               : l10n.text(QStringLiteral("Disabled"), QStringLiteral("Désactivés"));
}

QString decoderPreferenceLabel(const OstrelL10n& l10n, PlayerDecoderPreference preference)
{
    switch (preference) {
    case PlayerDecoderPreference::auto_:
        return QStringLiteral("Auto");
    case PlayerDecoderPreference::forceHardware:
        return l10n.text(QStringLiteral("Force hardware"), QStringLiteral("Forcer le matériel"));
    case PlayerDecoderPreference::forceSoftware:
        return l10n.text(QStringLiteral("Force software"), QStringLiteral("Forcer le logiciel"));
    }
    // Reached only by a value that is none of the named members; it gives the same text as auto.
    return QStringLiteral("Auto");
}

QString foldLatinAccents(const QString& text)
{
    const QString lowered = text.trimmed().toLower();
    QString out;
    out.reserve(lowered.size());
    for (const QChar c : lowered) {
        // Latin-1 supplement and Latin Extended-A/B only: marks of other scripts carry meaning.
        if (c.unicode() < 0xC0 || c.unicode() > 0x24F) {
            out.append(c);
            continue;
        }
        // Canonical decomposition splits a letter from its accents, so "é" becomes "e" plus a
        // combining mark and only the "e" is kept. Letters without such a decomposition, like "ø",
        // come through unchanged.
        const QString decomposed = QString(c).normalized(QString::NormalizationForm_D);
        for (const QChar part : decomposed) {
            if (part.category() != QChar::Mark_NonSpacing)
                out.append(part);
        }
    }
    return out;
}

std::vector<const LanguageEntry*> languagesMatching(const QString& query)
{
    // Folded once before the loop; each table text is folded the same way, so "francais" finds
    // "Français". A query of blanks folds to empty and matches every row.
    const QString folded = foldLatinAccents(query);
    std::vector<const LanguageEntry*> rows;
    for (const LanguageEntry& entry : languageTable()) {
        if (folded.isEmpty() || foldLatinAccents(entry.code.toString()).contains(folded) ||
            foldLatinAccents(entry.englishName.toString()).contains(folded) ||
            foldLatinAccents(entry.nativeName.toString()).contains(folded))
            rows.push_back(&entry);
    }
    // A stable sort keeps rows whose English names compare equal in table order.
    std::stable_sort(rows.begin(), rows.end(), [](const LanguageEntry* a, const LanguageEntry* b) {
        return a->englishName.compare(b->englishName, Qt::CaseInsensitive) < 0;
    });
    return rows;
}

} // namespace ostrel
