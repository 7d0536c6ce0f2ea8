// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "playback/track_language.h"

#include "settings/language_table.h"
#include "settings/profile_payload_codecs.h"

#include <QRegularExpression>
#include <QSet>

namespace ostrel {
namespace {

struct Fold {
    const char16_t* from;
    const char16_t* to;
};

// In this order; ß becomes two letters.
constexpr Fold kFolds[] = {
    {u"àáâãäåāăą", u"a"},
    {u"çćč", u"c"},
    {u"ď", u"d"},
    {u"èéêëēėę", u"e"},
    {u"ğ", u"g"},
    {u"ìíîïī", u"i"},
    {u"ł", u"l"},
    {u"ñń", u"n"},
    {u"òóôõöøō", u"o"},
    {u"ř", u"r"},
    {u"śš", u"s"},
    {u"ß", u"ss"},
    {u"ť", u"t"},
    {u"ùúûüū", u"u"},
    {u"ýÿ", u"y"},
    {u"žźż", u"z"},
    {u"\u02bb\u2019", u"'"},
};

// Words of audio track titles that name a codec or a channel layout, never a language (the
// "ch" of "2 ch" and the "he" of "HE-AAC" are also language codes).
bool isCodecOrChannelWord(const QString& piece)
{
    static const QSet<QString> words = {
        QStringLiteral("aac"), QStringLiteral("ac3"), QStringLiteral("ac4"), QStringLiteral("eac"),
        QStringLiteral("ec3"), QStringLiteral("dts"), QStringLiteral("dd"),  QStringLiteral("ddp"),
        QStringLiteral("hd"),  QStringLiteral("ma"),  QStringLiteral("mp2"), QStringLiteral("mp3"),
        QStringLiteral("mpa"), QStringLiteral("pcm"), QStringLiteral("ch"),  QStringLiteral("he"),
    };
    return words.contains(piece);
}

} // namespace

QString foldAccents(const std::optional<QString>& text)
{
    if (!text)
        return QString();
    QString folded = text->trimmed().toLower();
    for (const Fold& fold : kFolds) {
        const QString to = QString::fromUtf16(fold.to);
        for (const char16_t* c = fold.from; *c; ++c)
            folded.replace(QChar(*c), to);
    }
    return folded;
}

const std::vector<std::pair<QString, QString>>& languageNameIndex()
{
    static const std::vector<std::pair<QString, QString>> index = [] {
        std::vector<std::pair<QString, QString>> names;
        for (const LanguageEntry& row : languageTable()) {
            const QString code = row.code.toString();
            const QString english = foldAccents(row.englishName.toString());
            const QString native = foldAccents(row.nativeName.toString());
            names.emplace_back(english, code);
            // "Yorùbá" folds to its English name: one entry.
            if (native != english)
                names.emplace_back(native, code);
        }
        return names;
    }();
    return index;
}

std::optional<QString> trackLanguageCode(const std::optional<QString>& tag, const std::optional<QString>& title)
{
    if (std::optional<QString> code = normalizeLanguageCode(tag))
        return code;
    const QString folded = foldAccents(title);
    if (folded.isEmpty())
        return std::nullopt;
    static const QRegularExpression separators(QStringLiteral("[^a-z0-9]+"));
    QStringList pieces = folded.split(separators, Qt::SkipEmptyParts);
    pieces.removeIf([](const QString& piece) { return isCodecOrChannelWord(piece); });
    // A known code or alias first: "fre", "en".
    for (const QString& piece : std::as_const(pieces)) {
        if (std::optional<QString> code = languageTableCode(piece))
            return code;
    }
    // Then a language name: "Français AAC" is French, not "aac".
    for (const auto& [name, code] : languageNameIndex()) {
        if (folded.contains(name))
            return code;
    }
    // Then any other short word, taken as a code of its own ("VF").
    for (const QString& piece : std::as_const(pieces)) {
        if (std::optional<QString> code = normalizeLanguageCode(QStringView(piece)))
            return code;
    }
    return std::nullopt;
}

bool isRealTrack(const EngineTrack& track)
{
    return track.id != QLatin1String("auto") && track.id != QLatin1String("no");
}

std::optional<EngineTrack> firstTrackInLanguage(const QList<EngineTrack>& tracks, const std::optional<QString>& code)
{
    const std::optional<QString> wanted = normalizeLanguageCode(code);
    if (!wanted)
        return std::nullopt;
    for (const EngineTrack& track : tracks) {
        if (trackLanguageCode(track.language, track.title) == wanted)
            return track;
    }
    return std::nullopt;
}

} // namespace ostrel
