// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include "sqlite/database.h"

#include <QString>

#include <array>
#include <string>

namespace ostrel {

// What differs between the full-text indexes of the two catalogue files.
struct FtsIndexNames {
    std::string ftsTable; // "live_channels_fts"
    std::string contentTable; // "live_channels"
    std::string column; // "search_text"
    // Log wording: "live " or "" before "FTS5 ...", what falls back ("search", "title search"),
    // and how the unusable index is named ("live FTS5", "FTS5 index").
    QString logQualifier;
    QString fallbackSubject;
    QString unusableName;
    // Whether the health check's second probe logs "FTS5 rebuild succeeded|failed (using LIKE)".
    bool logsRebuildOutcome = false;
    // FTS5 prefix indexes ("1 2"), empty for none: each one costs every insert a term per length.
    std::string prefixIndexes;
    // A column of the content table indexed beside the text for MATCH to filter on ("media_kind"),
    // empty for none. The text's terms are kept to their own column.
    std::string filterColumn;
};

// One external-content FTS5 index kept in step by three triggers: every SQL and log text of it,
// made from its names. Log texts take the error (or the flag) as "%1".
struct FtsIndexSchema {
    FtsIndexNames names;
    std::string createTable;
    std::array<std::string, 3> createTriggers; // insert, delete, update
    std::array<QString, 3> triggerNames;
    std::array<std::string, 3> dropTriggers;
    std::string backfill;
    std::string rebuild;
    std::string probe;
    std::string dropTable;
    // The swap's per-source statements, over one window of rowids: ?1 to ?2 (included) of
    // source ?3.
    std::string deleteSourceFromIndex;
    std::string insertSourceIntoIndex;

    QString logReady;
    QString logCreateFailed;
    QString logProbeFailed;
    QString logUnusable;
    QString logDropFailed;
    QString logDropTriggersFailed;
    QString logRebuildAfterSwapFailed;
    QString logRebuildOutcome; // empty when not logged
    QString logTriggersMissing;
    QString logRepairFailed;
    QString logUpgrade;
};

FtsIndexSchema makeFtsIndexSchema(FtsIndexNames names);

// Creates the table when missing, the three triggers, and optionally indexes the rows already
// there. Logs and swallows its errors.
void createFtsIndex(Database& db, const FtsIndexSchema& fts, bool backfill);
// Lets errors through.
void dropFtsTriggers(Database& db, const FtsIndexSchema& fts);
void dropFtsTriggersSafely(Database& db, const FtsIndexSchema& fts);
bool ftsTriggersPresent(Database& db, const FtsIndexSchema& fts);
bool ftsTableExists(Database& db, const FtsIndexSchema& fts);
bool probeFts(Database& db, const FtsIndexSchema& fts);
// The health check of every open: answers whether MATCH queries can be used. Missing triggers
// (a run that quit mid-swap) are put back, unless another connection is swapping right now.
bool ensureFtsUsable(Database& db, const FtsIndexSchema& fts);
// 'rebuild' of the whole index; answers false (triggers dropped, logged) when it fails.
bool rebuildFtsAfterSwap(Database& db, const FtsIndexSchema& fts);

} // namespace ostrel
