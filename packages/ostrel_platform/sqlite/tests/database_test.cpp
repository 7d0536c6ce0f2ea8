#include "sqlite/database.h"
#include "sqlite/transaction.h"

#include "support/temp_dir.h"

#include <gtest/gtest.h>

using namespace ostrel;

TEST(Database, OpensAFileAndRoundTripsARow)
{
    test::TempDir dir;
    Database db = Database::open(dir.file("a.db"));
    db.exec("CREATE TABLE t (id INTEGER PRIMARY KEY, name TEXT)");
    db.execute("INSERT INTO t (name) VALUES (?)", QStringLiteral("télé"));
    EXPECT_EQ(db.queryValue<QString>("SELECT name FROM t WHERE id = ?", db.lastInsertRowId()), QStringLiteral("télé"));
}
