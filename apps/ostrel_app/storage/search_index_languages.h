// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

namespace ostrel {

// One page of a source's rows without languages, after a rowid. Paged by the primary key: the
// `+` keeps the planner off the (source_id, media_kind) indexes, whose rows are not in rowid
// order, so that every page would sort the whole source again.
inline constexpr const char* kLanguagePageQuery =
    "SELECT rowid, id, title, group_title FROM search_index_entries"
    " WHERE +source_id = ? AND (language_codes IS NULL OR language_codes = '')"
    " AND language_multi = 0 AND rowid > ? ORDER BY rowid LIMIT ?";

} // namespace ostrel
