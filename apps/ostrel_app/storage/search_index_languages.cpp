// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "storage/source_search_index_store.h"

#include "sqlite/sqlite_executor.h"
#include "sqlite/statement.h"
#include "sqlite/transaction.h"
#include "storage/catalog_swap_lock.h"
#include "storage/search_index_languages.h"
#include "titles/language_detection.h"

#include <algorithm>

namespace ostrel {

namespace {

// Also the end mark of the paging: a page with fewer rows than this is the last one.
constexpr int kLanguagePageSize = 500;

// rows counts what was read and decides whether paging goes on; updated counts what was written;
// lastRowid is the cursor for the next page.
struct LanguagePage {
    int rows = 0;
    int updated = 0;
    qint64 lastRowid = 0;
};

QStringList groupTitlesOf(Database& db, const QString& sourceId)
{
    Statement statement = db.cached("SELECT DISTINCT group_title FROM search_index_entries"
                                    " WHERE source_id = ? AND group_title IS NOT NULL AND group_title <> ''");
    statement.bindText(1, QStringView(sourceId));
    QStringList titles;
    while (statement.step())
        titles.append(statement.columnText(0));
    return titles;
}

// One page after `afterRowid`: rowid paging stays stable while the rows it updates leave the
// selection, and never rescans what it already stepped over.
LanguagePage detectPage(Database& db, const QString& sourceId, qint64 afterRowid, const GroupLanguageTable& table)
{
    // Results are collected first and written after the select has ended, so the table is not
    // changed under the statement that walks it.
    struct Update {
        QString id;
        QString codes;
        int multi;
        QString signal;
    };
    std::vector<Update> updates;
    LanguagePage page;
    // An empty page hands the caller's cursor back unchanged.
    page.lastRowid = afterRowid;
    {
        Statement statement = db.cached(kLanguagePageQuery);
        statement.bindText(1, QStringView(sourceId));
        statement.bindInt64(2, afterRowid);
        statement.bindInt64(3, kLanguagePageSize);
        while (statement.step()) {
            ++page.rows;
            // Moves on for rows without a result too. They still match the query, and only the
            // cursor keeps this run from reading them again.
            page.lastRowid = statement.columnInt64(0);
            const QString title = statement.isNull(2) ? QString() : statement.columnText(2);
            const QString group = statement.isNull(3) ? QString() : statement.columnText(3);
            const LanguageDetection detection = detectLanguage(group, title, &table);
            if (detection.codes.isEmpty() && !detection.multi)
                continue;
            QStringList codes = detection.codes.toStringList();
            // Sorted, so that one set of languages is stored as one text, such as "de,en", in
            // whatever order it was detected.
            std::sort(codes.begin(), codes.end());
            updates.push_back({statement.columnText(1), codes.join(QLatin1Char(',')), detection.multi ? 1 : 0,
                               playbackLanguageSignalName(detection.signal)});
        }
    }
    // With nothing to write there is no need to wait for a write turn.
    if (updates.empty())
        return page;
    // A swap on another connection gives way to this write between two of its chunks.
    const CatalogWriteTurn turn = CatalogWriteTurn::waitToWrite(db.path());
    withTransaction(db, [&](Database& d) {
        Statement update = d.cached("UPDATE search_index_entries SET language_codes = ?, language_multi = ?,"
                                    " language_signal = ? WHERE id = ?");
        for (const Update& u : updates) {
            update.bindText(1, QStringView(u.codes));
            update.bindInt64(2, u.multi);
            update.bindText(3, QStringView(u.signal));
            update.bindText(4, QStringView(u.id));
            update.step();
            update.reset();
        }
    });
    page.updated = int(updates.size());
    return page;
}

// The jobs of all pages share one table through the pointer instead of each carrying a copy.
LanguagePage detectSharedPage(Database& db, const QString& sourceId, qint64 afterRowid,
                              const std::shared_ptr<GroupLanguageTable>& table)
{
    return detectPage(db, sourceId, afterRowid, *table);
}

} // namespace

// Learns the source's group languages from its distinct group titles, then walks the rows without
// languages page by page. Returns how many rows were updated, 0 when the titles yield no table.
QCoro::Task<int> SourceSearchIndexStore::detectMissingLanguages(QString sourceId)
{
    SqliteExecutor* db = co_await database();
    auto groupsTask = db->run(databaseJob(&groupTitlesOf, sourceId));
    const QStringList groups = co_await std::move(groupsTask);
    auto table = std::make_shared<GroupLanguageTable>(pickDominantLanguage(groups));
    if (table->isEmpty())
        co_return 0;
    int total = 0;
    qint64 after = 0;
    while (true) {
        // Held for one page at a time, so another user of the lock can get in between two pages.
        co_await writeLock().acquire();
        LanguagePage page;
        try {
            page = co_await db->run(databaseJob(&detectSharedPage, sourceId, after, table));
        } catch (...) {
            // Without this release a failed page would leave the lock held, and the next acquire
            // would wait for good.
            writeLock().release();
            throw;
        }
        writeLock().release();
        total += page.updated;
        after = page.lastRowid;
        // With 1200 open rows the pages read 500, 500 and 200, and the third ends the loop. With
        // exactly 1000 a third, empty page does.
        if (page.rows < kLanguagePageSize)
            break;
    }
    co_return total;
}

} // namespace ostrel
