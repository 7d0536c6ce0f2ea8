// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

// Ranking of search-index entries against a wanted title by name.

#include "model/catalog_entry.h"
#include "titles/scored_title_match.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace ostrel {

// The normalised title and aliases, each also without blanks, in first-seen order.
QStringList titleVariants(const QString& title, const QStringList& aliases);
// 1000 equal, 850 a prefix, 700 contained, else 100 per word of the wanted title found.
int titleMatchScore(const QString& candidate, const QString& wanted);
// At most 24 matches, best first. The year of the wanted title moves scores by 150.
QList<ScoredTitleMatch> rankTitleMatches(const QList<CatalogEntry>& candidates, const QStringList& aliases,
                                         const QString& secondaryTitle, const QString& wantedTitle);

} // namespace ostrel
