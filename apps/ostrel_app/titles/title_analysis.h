// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

// Pure text functions that turn source titles into comparable keys for indexing and matching.
// All are safe to call from any thread; their tables are built once.

#include "model/media_types.h"

#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>

namespace ostrel {

struct SeasonEpisode {
    int season = 0;
    int episode = 0;
    bool operator==(const SeasonEpisode&) const = default;
};

// The comparable key of a title: leading tags, numbering and tag brackets removed, lower-cased,
// accents folded, quality tags and years dropped. May be empty.
QString normalizeTitle(QStringView name);
// The normalised title followed by the joined forms of its hyphenated words ("spider man spiderman").
QString buildNormalizedAliases(QStringView name);
// The same with the normalised title already at hand (it must be normalizeTitle(name)).
QString buildNormalizedAliases(QStringView name, const QString& normalized);

QString stripLeadingTags(QStringView name);
QString stripNumberingPrefix(QStringView name);
QString stripTagBrackets(QStringView name);
// A title as shown on a card: its leading and bracketed release tags removed, trimmed.
QString stripReleaseTags(QStringView name);

QString foldTitleAccents(QStringView text);
// Lower-cased, folded, only a-z and 0-9 kept.
QString tokenKey(QStringView token);
QStringList splitWords(QStringView text);
QString spaceOutDottedName(QStringView name);

bool isQualityTag(QStringView token);
bool isShortLanguageTag(QStringView token);
bool isBracketTagPart(QStringView part);
bool isYearToken(QStringView token);
// currentYear defaults to this year's calendar year.
bool isPlausibleYear(int year, std::optional<int> currentYear = std::nullopt);
std::optional<int> extractReleaseYear(QStringView name, std::optional<int> currentYear = std::nullopt);

std::optional<SeasonEpisode> parseSeasonEpisode(QStringView name);
std::optional<QString> seasonEpisodeSeriesTitle(QStringView name, QStringView normalized);

StreamProtocol detectStreamProtocol(QStringView url);

} // namespace ostrel
