// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include "model/catalog_item.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringView>

namespace ostrel {

// Readers of the metadata service's result lists. A field that is absent or null takes its
// default; one present with another type fails the reading with DataFormatError. Elements that
// are no objects, people and other kinds, and zero or absent ids are passed over.

// The answer's "results" as items of source "tmdb", at most `maximum`; an element without a
// "media_type" is of `defaultKind`.
QList<CatalogItem> parseTmdbResults(const QJsonObject& answer, const QString& defaultKind, qsizetype maximum);
// The "items" of a list answer, all of them; films unless an element says otherwise.
QList<CatalogItem> parseTmdbListItems(const QJsonObject& answer);

// Lower case, every run of characters other than a-z and 0-9 one blank, trimmed.
QString normalizeForMatch(QStringView text);
// How well an item answers a query already passed through normalizeForMatch: 1000 for its
// title, 900 for the title's beginning, 750 inside the title, 450 inside the overview, else 100
// per query word found in either; 0 when nothing is found.
int titleQueryScore(const CatalogItem& item, const QString& query);

} // namespace ostrel
