#pragma once

#include "sqlite/database.h"

#include <QString>

#include <array>

namespace ostrel {

// One external-content FTS5 index kept in step by three triggers, with the texts of its log
// lines. Both catalogue files have one.
struct FtsIndexSpec {
    const char* ftsTable;
    const char* contentTable;
    const char* column;
    const char* createTable;
    std::array<const char*, 3> createTriggers; // insert, delete, update
    std::array<const char*, 3> triggerNames;
    std::array<const char*, 3> dropTriggers;
    const char* backfill;
    const char* rebuild;
    const char* probe;
    const char* dropTable;
    // Log texts ("%1" is the error or the flag).
    const char* logReady;
    const char* logCreateFailed;
    const char* logProbeFailed;
    const char* logUnusable;
    const char* logDropFailed;
    const char* logDropTriggersFailed;
    const char* logRebuildAfterSwapFailed;
    const char* logTriggersMissing;
    const char* logTriggerRepairFailed;
    // Logged after the second probe ("succeeded" or "failed (using LIKE)"), when set.
    const char* logRebuildOutcome;
    // The option every current table is made with; an older table without it is made again.
    const char* requiredOption;
    const char* logUpgrade;
};

// Creates the table when missing, the three triggers, and optionally indexes the rows already
// there. Logs and swallows its errors.
void createFtsIndex(Database& db, const FtsIndexSpec& fts, bool backfill);
// Lets errors through.
void dropFtsTriggers(Database& db, const FtsIndexSpec& fts);
void dropFtsTriggersSafely(Database& db, const FtsIndexSpec& fts);
bool ftsTriggersPresent(Database& db, const FtsIndexSpec& fts);
bool probeFts(Database& db, const FtsIndexSpec& fts);
// The health check of every open: answers whether MATCH queries can be used.
bool ensureFtsUsable(Database& db, const FtsIndexSpec& fts);
// 'rebuild' of the whole index; answers false (triggers dropped, logged) when it fails.
bool rebuildFtsAfterSwap(Database& db, const FtsIndexSpec& fts);

} // namespace ostrel
