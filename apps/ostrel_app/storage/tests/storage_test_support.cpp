// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "storage/tests/storage_test_support.h"

#include "core/log.h"
#include "titles/title_analysis.h"

#include <QDateTime>
#include <QMutex>

#include <functional>

namespace ostrel::test {

// Builds sample channels and catalogue entries for the storage tests and reads the schema of a
// test database. The builders fill every field they set from their arguments or from fixed values,
// so two calls with the same arguments give the same entry. The schema readers share namesOf,
// which runs a query and collects its first column.
LiveChannelEntry liveChannel(const QString& id, const QString& name, const QString& group, std::optional<int> number,
                             bool adult, const QString& sourceId)
{
    LiveChannelEntry e;
    e.id = id;
    e.name = name;
    e.groupName = group;
    e.categoryId = group;
    e.streamUrl = QUrl(QStringLiteral("http://panel.example/live/u/p/%1.ts").arg(id));
    e.sourceId = sourceId;
    e.sourceName = QStringLiteral("Source ") + sourceId;
    e.protocol = StreamProtocol::mpegTs;
    e.channelNumber = number;
    e.isAdult = adult;
    return e;
}

CatalogEntry catalogEntry(const QString& id, MediaKind kind, const QString& title, const QString& sourceId)
{
    CatalogEntry e;
    e.id = id;
    e.sourceId = sourceId;
    e.mediaKind = kind;
    e.title = title;
    // The search fields are derived from the title by the application's own functions, so searches
    // meet text normalised in the same way.
    e.normalizedTitle = normalizeTitle(title);
    e.searchTextNormalized = buildNormalizedAliases(title);
    e.streamUrl = QStringLiteral("http://panel.example/movie/u/p/%1.mkv").arg(id);
    e.protocol = StreamProtocol::progressive;
    e.languageSignal = PlaybackLanguageSignal::neutral;
    e.lastIndexedAt = QDateTime::fromString(QStringLiteral("2024-05-01T10:00:00.000Z"), Qt::ISODateWithMs);
    return e;
}

namespace {
QStringList namesOf(Database& db, const std::string& sql, const QString& arg)
{
    Statement statement = db.prepare(sql);
    // A null string leaves the query unbound, while an empty one is still bound.
    if (!arg.isNull())
        statement.bindText(1, QStringView(arg));
    QStringList names;
    while (statement.step())
        names << statement.columnText(0);
    return names;
}
} // namespace

QStringList columnsOf(Database& db, const QString& table)
{
    // The order by cid gives the columns as the table declares them.
    return namesOf(db, "SELECT name FROM pragma_table_info(?) ORDER BY cid", table);
}

QStringList indexesOf(Database& db, const QString& table)
{
    // Indexes that SQLite makes itself for PRIMARY KEY and UNIQUE have no SQL text, so the last
    // condition leaves them out.
    return namesOf(
        db, "SELECT name FROM sqlite_master WHERE type = 'index' AND tbl_name = ? AND sql IS NOT NULL ORDER BY name",
        table);
}

QStringList triggersOf(Database& db, const QString& table)
{
    return namesOf(db, "SELECT name FROM sqlite_master WHERE type = 'trigger' AND tbl_name = ? ORDER BY name", table);
}

bool ftsIndexIsConsistent(Database& db, const QString& ftsTable)
{
    try {
        // FTS5 takes commands through a column named like the table. The rank of 1 makes it
        // compare the index with the content table too, and a mismatch is reported as an error.
        db.exec(("INSERT INTO " + ftsTable + "(" + ftsTable + ", rank) VALUES('integrity-check', 1)").toStdString());
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

} // namespace ostrel::test
