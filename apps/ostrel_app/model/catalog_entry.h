// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include "model/media_types.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>

namespace ostrel {

// One film, series or episode of a source, as held in the source search index.
struct CatalogEntry {
    QString id;
    QString sourceId;
    // An entry whose kind is never set counts as a film, so code that fills in a series or an
    // episode must set it.
    MediaKind mediaKind = MediaKind::movie;
    QString title;
    QString normalizedTitle;
    QStringList normalizedAliases;
    QString searchTextNormalized;
    std::optional<QString> tmdbId;
    std::optional<QString> imdbId;
    std::optional<QString> seriesTitle;
    std::optional<QString> normalizedSeriesTitle;
    // Unset is not the same as 0: season 0 is a number that was given, so test for presence and
    // not for the value.
    std::optional<int> seasonNumber;
    std::optional<int> episodeNumber;
    std::optional<qint64> streamId;
    std::optional<qint64> seriesId;
    std::optional<qint64> episodeId;
    std::optional<QString> streamUrl;
    StreamProtocol protocol = StreamProtocol::unknown;
    std::optional<QString> containerExtension;
    std::optional<QString> qualityHint;
    std::optional<QString> groupTitle;
    std::optional<int> releaseYear;
    std::optional<QString> posterUrl;
    QStringList languageCodes;
    bool languageMulti = false;
    PlaybackLanguageSignal languageSignal = PlaybackLanguageSignal::neutral;
    QDateTime lastIndexedAt; // UTC

    // Compares every field, lastIndexedAt included: the same title indexed again at another time
    // is not equal to its earlier entry.
    bool operator==(const CatalogEntry&) const = default;
};

} // namespace ostrel
