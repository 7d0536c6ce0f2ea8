#pragma once

#include "sqlite/database.h"

#include <QString>

#include <stdexcept>

namespace ostrel {

// Asked for before start-up installed the factory.
class DatabaseFactoryNotInitializedError : public std::logic_error {
public:
    DatabaseFactoryNotInitializedError()
        : std::logic_error("the database factory is not initialised: start-up installs it first")
    {
    }
};

// How the app's stores open and delete their SQLite files. Safe from any thread.
class DatabaseFactory {
public:
    // A new connection; throws SqliteException.
    Database open(const QString& path, const OpenOptions& options = {}) const;
    // Deletes the file with its journal, WAL and shared-memory companions; a missing file is no
    // error. Close every connection to it first. Throws SqliteException when a file stays.
    void deleteDatabase(const QString& path) const;
};

// Makes the SQLite factory the process's database factory. Installing again keeps the first
// one and prints a warning. Never fails.
void installDatabaseFactory();
bool isDatabaseFactoryInstalled();
// The installed factory; throws DatabaseFactoryNotInitializedError before installDatabaseFactory.
const DatabaseFactory& databaseFactory();

} // namespace ostrel
