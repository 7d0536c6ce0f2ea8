// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include "sqlite/database.h"

#include <QString>

namespace ostrel {

// How the app's stores open and delete their SQLite files; one per run, in AppServices. Safe
// from any thread.
class DatabaseFactory {
public:
    // A new connection; throws SqliteException.
    Database open(const QString& path, const OpenOptions& options = {}) const;
    // Deletes the file with its journal, WAL and shared-memory companions; a missing file is no
    // error. Close every connection to it first. Throws SqliteException when a file stays.
    void deleteDatabase(const QString& path) const;
};

} // namespace ostrel
