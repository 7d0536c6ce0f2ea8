// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include <cstdint>
#include <list>
#include <string>
#include <string_view>
#include <unordered_map>

struct sqlite3;
struct sqlite3_stmt;

namespace ostrel::detail {

// Idle prepared statements of one connection, keyed by their text, least recently used first
// out. Not thread-safe: it lives on the connection's thread.
class StatementCache {
public:
    StatementCache(sqlite3* db, int capacity)
        : m_db(db)
        , m_capacity(capacity)
    {
    }
    ~StatementCache() { clear(); }
    StatementCache(const StatementCache&) = delete;
    StatementCache& operator=(const StatementCache&) = delete;

    // An idle statement for the text, or a newly prepared one. Throws SqliteException.
    sqlite3_stmt* take(std::string_view sql);
    void giveBack(sqlite3_stmt* stmt) noexcept;
    void clear() noexcept;

    int idleCount() const { return int(m_idle.size()); }
    std::int64_t prepareCount() const { return m_prepareCount; }

private:
    struct Entry {
        std::string sql;
        sqlite3_stmt* stmt;
    };
    sqlite3* m_db;
    int m_capacity;
    std::int64_t m_prepareCount = 0;
    std::list<Entry> m_idle; // most recently returned at the front
    std::unordered_map<std::string_view, std::list<Entry>::iterator> m_index;
    std::unordered_map<sqlite3_stmt*, std::string> m_out;
};

// Prepares exactly one statement; trailing blanks, ";" and comments are allowed, a second
// statement is refused. Throws SqliteException.
sqlite3_stmt* prepareOne(sqlite3* db, std::string_view sql, bool persistent);

} // namespace ostrel::detail
