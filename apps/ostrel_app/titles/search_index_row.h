// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

// The bridge from imported entries to rows of the source search index.

#include "model/catalog_entry.h"
#include "titles/m3u_entry.h"

#include <QDateTime>
#include <QString>
#include <QStringView>
#include <QVariant>
#include <QVariantMap>

#include <array>
#include <optional>

namespace ostrel {

// One row of search_index_entries: 28 values in column order, ready to bind.
struct SearchIndexRow {
    static constexpr int columnCount = 28;
    static const std::array<QString, columnCount>& columns();
    static int columnIndex(QStringView column); // -1 when unknown

    std::array<QVariant, columnCount> values;

    QVariant value(QStringView column) const;
    QVariantMap toMap() const;
};

// Films and episodes of a playlist; none when the title normalises to nothing.
std::optional<CatalogEntry> indexEntryFromM3u(const M3uEntry& entry, const QString& sourceId,
                                              const QDateTime& indexedAt);
SearchIndexRow searchIndexRow(const CatalogEntry& entry, QStringView idPrefix = {},
                              const std::optional<QString>& sourceIdOverride = std::nullopt);

// The stable id part that stands for a stream address: a hash, so ids never carry the
// credentials that panel addresses hold.
QString streamAddressKey(QStringView url);
// First match of the playlist quality pattern in a title, as written.
std::optional<QString> playlistQualityHint(QStringView title);

} // namespace ostrel
