// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include "playback/engine/playback_engine.h"

#include <QList>
#include <QString>

#include <optional>
#include <utility>
#include <vector>

namespace ostrel {

// Trimmed, lower-cased, with the Latin accents of the language names folded ("Français" ->
// "francais"); other scripts stay as they are.
QString foldAccents(const std::optional<QString>& text);

// Folded English and native names of the language table -> code, in table order (each row's
// English name first). Built once.
const std::vector<std::pair<QString, QString>>& languageNameIndex();

// The language of one track: its tag, else a language code among the words of its title, else
// a language name inside its title, else any other two- or three-letter word of the title that
// is not a codec or channel word ("VF" -> "vf").
std::optional<QString> trackLanguageCode(const std::optional<QString>& tag, const std::optional<QString>& title);

// The first track in the language; none when the code reads as no language.
std::optional<EngineTrack> firstTrackInLanguage(const QList<EngineTrack>& tracks, const std::optional<QString>& code);

// "auto" and "no" are the engine's pseudo-tracks.
bool isRealTrack(const EngineTrack& track);

} // namespace ostrel
