// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "storage/catalog_fts.h"

#include "sqlite/transaction.h"
#include "storage/catalog_sql.h"
#include "storage/catalog_swap_lock.h"
#include "storage/staging_swap.h"
#include "storage/storage_log.h"

#include <exception>
#include <optional>

namespace ostrel {
namespace {

// Keeps FTS5 indexes in step with their content tables and decides whether search can use them.
// makeFtsIndexSchema builds the SQL and log texts from a set of names, and the other functions run
// them against a Database. Triggers on the content table carry row changes into the index.
// ensureFtsUsable checks the table, its options, the triggers and a probe query in that order,
// repairing what it can. Where it gives up on an index it drops the triggers, so that writes to
// the content table do not fail on it, and returns false.
void logSqlite(const QString& format, const QString& arg = {})
{
    // QString::arg warns when the text has no placeholder, so texts without %1 are logged as they
    // are.
    logLine(lcStorage(),
            QStringLiteral("sqlite: ") + (format.contains(QLatin1String("%1")) ? format.arg(arg) : format));
}

QString errorText(const std::exception& e) { return QString::fromUtf8(e.what()); }

QString q(const std::string& text) { return QString::fromStdString(text); }

} // namespace

// Table and column names go into the SQL unquoted, so each must be a plain identifier. An empty
// filterColumn gives an index of one column.
FtsIndexSchema makeFtsIndexSchema(FtsIndexNames names)
{
    // These refer into names, which is why it is moved into the schema only at the very end.
    const std::string& fts = names.ftsTable;
    const std::string& table = names.contentTable;
    const std::string& col = names.column;
    const std::string cols = names.filterColumn.empty() ? col : col + ", " + names.filterColumn;
    // With columns a and b, the prefix "new." gives "new.a, new.b", in the same order as cols.
    const auto prefixed = [&names, &col](const char* prefix) {
        std::string out = prefix + col;
        if (!names.filterColumn.empty())
            out += std::string(", ") + prefix + names.filterColumn;
        return out;
    };
    FtsIndexSchema s;
    // An external-content index: FTS5 keeps only its terms and reads the text from the content
    // table by rowid, so the two must be kept in step from outside.
    std::string options = "content='" + table + "', content_rowid='rowid'";
    if (!names.prefixIndexes.empty())
        options += ", prefix='" + names.prefixIndexes + "'";
    s.createTable = "CREATE VIRTUAL TABLE IF NOT EXISTS " + fts + " USING fts5(" + cols + ", " + options + ")";
    const std::string insertNew =
        "INSERT INTO " + fts + "(rowid, " + cols + ") VALUES (new.rowid, " + prefixed("new.") + ");";
    // FTS5's 'delete' command must be given the values that were indexed, as it finds the terms to
    // remove from them. Other values would leave stale terms behind.
    const std::string deleteOld = "INSERT INTO " + fts + "(" + fts + ", rowid, " + cols +
                                  ") VALUES ('delete', old.rowid, " + prefixed("old.") + ");";
    const std::array<std::string, 3> suffixes{"_ai", "_ad", "_au"};
    const std::array<std::string, 3> events{"INSERT", "DELETE", "UPDATE"};
    // An update removes the old terms before it adds the new ones under the same rowid.
    const std::array<std::string, 3> bodies{insertNew, deleteOld, deleteOld + " " + insertNew};
    for (std::size_t i = 0; i < 3; ++i) {
        const std::string name = fts + suffixes[i];
        s.triggerNames[i] = q(name);
        s.createTriggers[i] = "CREATE TRIGGER IF NOT EXISTS " + name + " AFTER " + events[i] + " ON " + table +
                              " BEGIN " + bodies[i] + " END";
        s.dropTriggers[i] = "DROP TRIGGER IF EXISTS " + name;
    }
    s.backfill = "INSERT INTO " + fts + "(rowid, " + cols + ") SELECT rowid, " + cols + " FROM " + table;
    s.rebuild = "INSERT INTO " + fts + "(" + fts + ") VALUES('rebuild')";
    s.probe = "SELECT rowid FROM " + fts + " WHERE " + fts + " MATCH ? LIMIT 1";
    s.dropTable = "DROP TABLE IF EXISTS " + fts;
    // One window of rowids at a time, read along the table ("+source_id" keeps the planner off
    // the source indexes, which would hand the rows out of rowid order to a sort of the whole
    // source). In rowid order: FTS5 then appends to its term lists instead of flushing them at
    // every rowid that goes backwards.
    const std::string window = " FROM " + table + " WHERE rowid BETWEEN ?1 AND ?2 AND +source_id = ?3 ORDER BY rowid";
    // Takes the old values from the content table, so it has to run before those rows are changed
    // or deleted; its counterpart below runs once the new rows are there. Both ends of the rowid
    // window are included, so the next window starts at ?2 + 1.
    s.deleteSourceFromIndex =
        "INSERT INTO " + fts + "(" + fts + ", rowid, " + cols + ") SELECT 'delete', rowid, " + cols + window;
    s.insertSourceIntoIndex = "INSERT INTO " + fts + "(rowid, " + cols + ") SELECT rowid, " + cols + window;

    const QString& qualifier = names.logQualifier;
    s.logReady = qualifier + QStringLiteral("FTS5 index ready (backfill=%1)");
    s.logCreateFailed = qualifier + QStringLiteral("FTS5 create failed, ") + names.fallbackSubject +
                        QStringLiteral(" falls back to LIKE: %1");
    s.logProbeFailed = qualifier + QStringLiteral("FTS5 probe failed: %1");
    s.logUnusable = names.unusableName + QStringLiteral(" present but unusable — rebuilding");
    s.logDropFailed = qualifier + QStringLiteral("FTS5 drop before rebuild failed: %1");
    s.logDropTriggersFailed = QStringLiteral("dropping the ") + qualifier +
                              QStringLiteral("FTS triggers of an unusable index failed — writes may still fail: %1");
    s.logRebuildAfterSwapFailed =
        qualifier + QStringLiteral("FTS rebuild after bulk swap failed — search falls back to LIKE: %1");
    // Otherwise the text stays empty, which ensureFtsUsable takes as a sign to log no outcome.
    if (names.logsRebuildOutcome)
        s.logRebuildOutcome = QStringLiteral("FTS5 rebuild %1");
    s.logTriggersMissing = qualifier + QStringLiteral("FTS5 triggers missing — rebuilding the index");
    s.logRepairFailed = qualifier + QStringLiteral("FTS5 repair failed, ") + names.fallbackSubject +
                        QStringLiteral(" falls back to LIKE: %1");
    s.logUpgrade = qualifier + QStringLiteral("FTS5 index made with other options — making it again");
    s.names = std::move(names);
    return s;
}

// A failure is logged and not passed on, so a caller that needs to know probes afterwards. The
// backfill inserts every row of the content table and therefore expects an empty index.
void createFtsIndex(Database& db, const FtsIndexSchema& fts, bool backfill)
{
    try {
        db.exec(fts.createTable);
        for (const std::string& trigger : fts.createTriggers)
            db.exec(trigger);
        if (backfill)
            db.exec(fts.backfill);
        logSqlite(fts.logReady, backfill ? QStringLiteral("true") : QStringLiteral("false"));
    } catch (const std::exception& e) {
        logSqlite(fts.logCreateFailed, errorText(e));
    }
}

void dropFtsTriggers(Database& db, const FtsIndexSchema& fts)
{
    for (const std::string& drop : fts.dropTriggers)
        db.exec(drop);
}

// For paths that are already handling a broken index: a failed drop is logged and the caller goes
// on.
void dropFtsTriggersSafely(Database& db, const FtsIndexSchema& fts)
{
    try {
        dropFtsTriggers(db, fts);
    } catch (const std::exception& e) {
        logSqlite(fts.logDropTriggersFailed, errorText(e));
    }
}

bool ftsTriggersPresent(Database& db, const FtsIndexSchema& fts)
{
    // One missing trigger is enough to fail, since the index then misses that kind of change.
    for (const QString& name : fts.triggerNames)
        if (!sqliteObjectExists(db, "trigger", name))
            return false;
    return true;
}

bool ftsTableExists(Database& db, const FtsIndexSchema& fts)
{
    return sqliteObjectExists(db, "table", q(fts.names.ftsTable));
}

bool probeFts(Database& db, const FtsIndexSchema& fts)
{
    try {
        Statement probe = db.prepare(fts.probe);
        // Any valid query would do. The step makes FTS5 really read the index, and finding no row
        // still counts as usable.
        probe.bindText(1, QStringView(u"a*"));
        probe.step();
        return true;
    } catch (const std::exception& e) {
        logSqlite(fts.logProbeFailed, errorText(e));
        return false;
    }
}

namespace {

// The table was made with the prefix indexes this code asks for (or none).
bool hasCurrentOptions(const QString& definition, const FtsIndexNames& names)
{
    if (names.prefixIndexes.empty())
        return !definition.contains(QLatin1String("prefix="));
    // The closing quote makes the match exact: asking for '2' does not accept a table made with '2
    // 3'.
    return definition.contains(QStringLiteral("prefix='%1'").arg(q(names.prefixIndexes)));
}

} // namespace

// Returns whether search may use the index. A missing index is not created here. The options are
// settled before the triggers, so that a trigger repair rebuilds the table that will stay.
bool ensureFtsUsable(Database& db, const FtsIndexSchema& fts)
{
    if (!ftsTableExists(db, fts)) {
        // Triggers left behind without their table would make writes to the content table fail.
        dropFtsTriggersSafely(db, fts);
        return false;
    }
    const bool triggersPresent = ftsTriggersPresent(db, fts);
    // Another connection swapping right now has the triggers off on purpose: leave the file to
    // it. Its restore step puts them back.
    std::optional<CatalogSwapLock> lock;
    // Once taken, the lock stays in scope until the function returns, across both the option
    // change and the trigger repair.
    if (!triggersPresent) {
        lock = CatalogSwapLock::tryTake(db.path());
        if (!lock)
            return probeFts(db, fts);
    }

    const auto definition = db.queryValue<QString>("SELECT sql FROM sqlite_master WHERE type = 'table' AND name = ?",
                                                   q(fts.names.ftsTable));
    if (definition && !hasCurrentOptions(*definition, fts.names)) {
        // Not taken yet when the triggers are all present. If it is refused now, the index keeps
        // its old options and a later call tries again.
        if (!lock)
            lock = CatalogSwapLock::tryTake(db.path());
        if (lock) {
            logSqlite(fts.logUpgrade);
            try {
                // One transaction, so that a failed step does not leave the index dropped or
                // empty. After a failure the checks below still decide whether the index can be
                // used.
                withTransaction(db, [&fts](Database& d) {
                    d.exec(fts.dropTable);
                    d.exec(fts.createTable);
                    d.exec(fts.backfill);
                });
            } catch (const std::exception& e) {
                logSqlite(fts.logCreateFailed, errorText(e));
            }
        }
    }

    if (!triggersPresent) {
        // A run quit between dropping the triggers and putting them back. Its staged rows never
        // reached the index: they go first, then the index is made exact again from the table.
        logSqlite(fts.logTriggersMissing);
        try {
            withTransaction(db, [&fts](Database& d) {
                // Runs before the triggers are put back: the delete trigger would ask FTS5 to
                // remove terms that were never indexed. The range takes in the lower bound but not
                // the upper one.
                d.execute("DELETE FROM " + fts.names.contentTable + " WHERE source_id >= ? AND source_id < ?",
                          stagingSourceIdLowerBound(), stagingSourceIdUpperBound());
                for (const std::string& trigger : fts.createTriggers)
                    d.exec(trigger);
                d.exec(fts.rebuild);
            });
        } catch (const std::exception& e) {
            logSqlite(fts.logRepairFailed, errorText(e));
            // With the triggers gone, the next call finds them missing and tries the repair again.
            dropFtsTriggersSafely(db, fts);
            return false;
        }
    }
    if (probeFts(db, fts))
        return true;
    logSqlite(fts.logUnusable);
    try {
        // The triggers belong to the content table and survive this drop; createFtsIndex then adds
        // only those that are missing.
        db.exec(fts.dropTable);
    } catch (const std::exception& e) {
        logSqlite(fts.logDropFailed, errorText(e));
    }
    createFtsIndex(db, fts, true);
    // createFtsIndex hides its failures, so only a second probe tells whether the new index works.
    const bool ok = probeFts(db, fts);
    if (!fts.logRebuildOutcome.isEmpty())
        logSqlite(fts.logRebuildOutcome, ok ? QStringLiteral("succeeded") : QStringLiteral("failed (using LIKE)"));
    if (!ok)
        dropFtsTriggersSafely(db, fts);
    return ok;
}

// Reads the whole content table again, so it must run after the swapped rows are in place. It does
// not create triggers. On failure it drops them, and ensureFtsUsable later sees that as an index
// to repair.
bool rebuildFtsAfterSwap(Database& db, const FtsIndexSchema& fts)
{
    try {
        withTransaction(db, [&fts](Database& d) { d.exec(fts.rebuild); });
        return true;
    } catch (const std::exception& e) {
        dropFtsTriggersSafely(db, fts);
        logSqlite(fts.logRebuildAfterSwapFailed, errorText(e));
        return false;
    }
}

} // namespace ostrel
