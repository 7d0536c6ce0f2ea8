// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "storage/database_factory.h"

#include <QFile>

#include <sqlite3.h>

namespace ostrel {

// Opens a SQLite file by passing path and options on to Database::open unchanged, and deletes one
// by removing the database file and then its side files, throwing at the first that exists but
// cannot be removed.
Database DatabaseFactory::open(const QString& path, const OpenOptions& options) const
{
    return Database::open(path, options);
}

void DatabaseFactory::deleteDatabase(const QString& path) const
{
    for (const char* suffix : {"", "-journal", "-wal", "-shm"}) {
        const QString file = path + QLatin1String(suffix);
        if (QFile::exists(file) && !QFile::remove(file))
            throw SqliteException(SQLITE_IOERR_DELETE, QStringLiteral("cannot delete database file %1").arg(file));
    }
}

} // namespace ostrel
