#pragma once

#include "sqlite/database.h"

#include <QString>

namespace ostrel {

// Opens the user-data file that several stores share. Each store hands the statements that
// make its own tables; they run on every open, since another store may have made the file.
Database openUserDataFile(const QString& path, const char* createStatements);

} // namespace ostrel
