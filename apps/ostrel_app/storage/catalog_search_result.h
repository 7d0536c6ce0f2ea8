// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include "storage/storage_enums.h"

#include <QList>

namespace ostrel {

// A search's rows and the way the store found them.
template <typename Row> struct CatalogSearchResult {
    QList<Row> rows;
    CatalogSearchPath path = CatalogSearchPath::none;
};

// Longer queries and title variants are answered empty: no one types them, and LIKE refuses
// patterns over 50,000 bytes.
inline constexpr qsizetype kMaxSearchQueryLength = 1000;

} // namespace ostrel
