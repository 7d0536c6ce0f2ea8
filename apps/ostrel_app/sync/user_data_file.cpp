#include "sync/user_data_file.h"

#include "sqlite/migrations.h"

namespace ostrel {

namespace {
// One version for the whole file: every store that opens it agrees on it.
constexpr int kUserDataVersion = 7;
} // namespace

Database openUserDataFile(const QString& path, const char* createStatements)
{
    Migrations migrations;
    migrations.version = kUserDataVersion;
    migrations.create = [createStatements](Database& db) { db.exec(createStatements); };
    OpenOptions options;
    options.wal = true;
    Database db = openMigrated(path, options, migrations);
    // Idempotent: a file made by another store or an older build gets these tables too.
    db.exec(createStatements);
    return db;
}

} // namespace ostrel
