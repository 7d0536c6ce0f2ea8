#include "storage/database_factory.h"

#include "core/log.h"

#include <QFile>

#include <sqlite3.h>

#include <atomic>

namespace ostrel {

namespace {

std::atomic<const DatabaseFactory*> installedFactory{nullptr};

} // namespace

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

void installDatabaseFactory()
{
    static const DatabaseFactory factory;
    const DatabaseFactory* expected = nullptr;
    if (!installedFactory.compare_exchange_strong(expected, &factory))
        logWarning("sqlite", QStringLiteral("a default database factory was already set; keeping it"));
}

bool isDatabaseFactoryInstalled()
{
    return installedFactory.load() != nullptr;
}

const DatabaseFactory& databaseFactory()
{
    const DatabaseFactory* factory = installedFactory.load();
    if (!factory)
        throw DatabaseFactoryNotInitializedError();
    return *factory;
}

} // namespace ostrel
