// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include "sqlite/sqlite_exception.h"
#include "sqlite/statement.h"

#include <QString>
#include <QVariant>

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

struct sqlite3;

namespace ostrel {

enum class OpenMode { ReadOnly, ReadWrite, ReadWriteCreate };

struct OpenOptions {
    OpenMode mode = OpenMode::ReadWriteCreate;
    // How long a statement waits for another connection's lock before failing with SQLITE_BUSY.
    std::chrono::milliseconds busyTimeout{5000};
    // Switch the file to WAL journaling, so readers keep reading while one writer writes.
    bool wal = false;
    // Idle prepared statements kept by cached(); the least recently used go first.
    int statementCacheCapacity = 64;
};

// One SQLite connection (RAII over sqlite3*). Move-only. A connection is used by one thread at a
// time (it is opened without SQLite's own mutex); interrupt() is the exception.
class Database {
public:
    Database();
    Database(Database&& other) noexcept;
    Database& operator=(Database&& other) noexcept;
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;
    ~Database();

    // Opens (and with ReadWriteCreate creates) the file; ":memory:" gives a private in-memory
    // database. Throws SqliteException.
    static Database open(const QString& path, const OpenOptions& options = {});
    bool isOpen() const;
    // Finalises cached statements and closes. Statements still alive keep the connection until
    // they are destroyed.
    void close() noexcept;
    const QString& path() const;
    sqlite3* handle() const;

    // Runs plain SQL, one statement or several separated by ";", with no parameters.
    void exec(std::string_view sql);
    // A new statement, finalised when destroyed. The text must hold exactly one statement.
    Statement prepare(std::string_view sql);
    // A statement from this connection's cache (prepared on first use); it returns to the cache
    // when destroyed. Asking again for the same text while one is out prepares a second one.
    Statement cached(std::string_view sql);
    // Runs one statement with its arguments bound to ?1..?N through the cache; answers changes().
    template <typename... Args> std::int64_t execute(std::string_view sql, const Args&... args);
    // The first column of the first row, or none when there is no row.
    template <typename T, typename... Args> std::optional<T> queryValue(std::string_view sql, const Args&... args);

    std::int64_t lastInsertRowId() const;
    // Rows changed by the last INSERT, UPDATE or DELETE.
    std::int64_t changes() const;
    std::int64_t totalChanges() const;
    // Whether a transaction is open (SQLite is out of autocommit mode).
    bool inTransaction() const;

    // Pragmas. Names are checked to be identifiers (optionally "schema.name"), text values to be
    // identifiers or numbers: pragmas cannot take bound parameters, so nothing else gets in.
    QVariant pragma(std::string_view name);
    void setPragma(std::string_view name, std::int64_t value);
    void setPragma(std::string_view name, std::string_view keyword);
    void setBusyTimeout(std::chrono::milliseconds timeout);
    // Switches to WAL journaling; answers whether the connection is now in WAL mode (an
    // in-memory database stays in "memory" mode).
    bool enableWal();
    QString journalMode();
    int userVersion();
    void setUserVersion(int version);

    // Gives back what the connection holds between bursts of work: its page cache's spare
    // memory, and the file's pages read through the memory map, which stay resident until the
    // map is made anew (the map keeps its size). Does nothing while a transaction or a statement
    // is under way.
    void releaseIdleMemory();

    // Makes the running statement fail with SQLITE_INTERRUPT. Safe from any thread while the
    // connection is open.
    void interrupt();

    // Idle statements held by the cache, and how many statements it has prepared in all.
    int cachedStatementCount() const;
    std::int64_t cachePrepareCount() const;
    void clearStatementCache();

    // Transaction nesting, used by Transaction.
    int transactionDepth() const;

private:
    friend class Transaction;
    struct Impl;
    std::unique_ptr<Impl> m_impl;
    Impl& impl() const;
    void setTransactionDepth(int depth);
};

template <typename... Args> std::int64_t Database::execute(std::string_view sql, const Args&... args)
{
    Statement statement = cached(sql);
    statement.bindAll(args...);
    statement.run();
    return changes();
}

template <typename T, typename... Args> std::optional<T> Database::queryValue(std::string_view sql, const Args&... args)
{
    Statement statement = cached(sql);
    statement.bindAll(args...);
    if (!statement.step())
        return std::nullopt;
    return statement.get<T>(0);
}

} // namespace ostrel
