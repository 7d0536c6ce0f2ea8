#include "storage/catalog_fts.h"

#include "core/log.h"
#include "sqlite/transaction.h"
#include "storage/catalog_sql.h"

#include <exception>

namespace ostrel {
namespace {

void logSqlite(const char* format, const QString& arg = {})
{
    QString text = QString::fromUtf8(format);
    if (text.contains(QLatin1String("%1")))
        text = text.arg(arg);
    logLine(u"sqlite", text);
}

QString errorText(const std::exception& e) { return QString::fromUtf8(e.what()); }

} // namespace

void createFtsIndex(Database& db, const FtsIndexSpec& fts, bool backfill)
{
    try {
        db.exec(fts.createTable);
        for (const char* trigger : fts.createTriggers)
            db.exec(trigger);
        if (backfill)
            db.exec(fts.backfill);
        logSqlite(fts.logReady, backfill ? QStringLiteral("true") : QStringLiteral("false"));
    } catch (const std::exception& e) {
        logSqlite(fts.logCreateFailed, errorText(e));
    }
}

void dropFtsTriggers(Database& db, const FtsIndexSpec& fts)
{
    for (const char* drop : fts.dropTriggers)
        db.exec(drop);
}

void dropFtsTriggersSafely(Database& db, const FtsIndexSpec& fts)
{
    try {
        dropFtsTriggers(db, fts);
    } catch (const std::exception& e) {
        logSqlite(fts.logDropTriggersFailed, errorText(e));
    }
}

bool ftsTriggersPresent(Database& db, const FtsIndexSpec& fts)
{
    for (const char* name : fts.triggerNames)
        if (!sqliteObjectExists(db, "trigger", QString::fromLatin1(name)))
            return false;
    return true;
}

bool probeFts(Database& db, const FtsIndexSpec& fts)
{
    try {
        Statement probe = db.prepare(fts.probe);
        probe.bindText(1, QStringView(u"a*"));
        probe.step();
        return true;
    } catch (const std::exception& e) {
        logSqlite(fts.logProbeFailed, errorText(e));
        return false;
    }
}

bool ensureFtsUsable(Database& db, const FtsIndexSpec& fts)
{
    if (!sqliteObjectExists(db, "table", QString::fromLatin1(fts.ftsTable))) {
        dropFtsTriggersSafely(db, fts);
        return false;
    }
    // Tables made before the prefix indexes answer one- to three-letter prefixes by merging
    // every matching term first: make them again, once.
    const auto definition = db.queryValue<QString>("SELECT sql FROM sqlite_master WHERE type = 'table' AND name = ?",
                                                   QString::fromLatin1(fts.ftsTable));
    if (definition && !definition->contains(QLatin1String(fts.requiredOption))) {
        logSqlite(fts.logUpgrade);
        try {
            withTransaction(db, [&fts](Database& d) {
                d.exec(fts.dropTable);
                d.exec(fts.createTable);
                for (const char* trigger : fts.createTriggers)
                    d.exec(trigger);
                d.exec(fts.backfill);
            });
        } catch (const std::exception& e) {
            logSqlite(fts.logCreateFailed, errorText(e));
        }
    }
    // Rows written while the triggers were gone (a run that quit half-way) are missing from the
    // index, and deleting them later through the triggers would corrupt it: rebuild it from the
    // table first.
    if (!ftsTriggersPresent(db, fts)) {
        logSqlite(fts.logTriggersMissing);
        try {
            withTransaction(db, [&fts](Database& d) {
                createFtsIndex(d, fts, false);
                d.exec(fts.rebuild);
            });
        } catch (const std::exception& e) {
            logSqlite(fts.logTriggerRepairFailed, errorText(e));
            dropFtsTriggersSafely(db, fts);
            return false;
        }
        if (!ftsTriggersPresent(db, fts)) {
            dropFtsTriggersSafely(db, fts);
            return false;
        }
    }
    if (probeFts(db, fts))
        return true;
    logSqlite(fts.logUnusable);
    try {
        db.exec(fts.dropTable);
    } catch (const std::exception& e) {
        logSqlite(fts.logDropFailed, errorText(e));
    }
    createFtsIndex(db, fts, true);
    const bool ok = probeFts(db, fts);
    if (fts.logRebuildOutcome)
        logSqlite(fts.logRebuildOutcome, ok ? QStringLiteral("succeeded") : QStringLiteral("failed (using LIKE)"));
    if (!ok)
        dropFtsTriggersSafely(db, fts);
    return ok;
}

bool rebuildFtsAfterSwap(Database& db, const FtsIndexSpec& fts)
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
