// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include "sqlite/database.h"

#include <string>
#include <type_traits>
#include <utility>

namespace ostrel {

// Immediate takes the write lock at BEGIN, so a writer waits (busy time-out) instead of failing
// half-way when another connection writes; Deferred suits a read-only snapshot.
enum class TransactionMode { Deferred, Immediate, Exclusive };

// BEGIN on construction, COMMIT on commit(), ROLLBACK on destruction unless committed. Inside
// an open transaction it nests as a SAVEPOINT (the mode then does not apply): rolling back an
// inner one undoes only its own work.
class Transaction {
public:
    explicit Transaction(Database& db, TransactionMode mode = TransactionMode::Immediate);
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    ~Transaction();

    void commit();
    void rollback();
    bool isActive() const { return m_active; }
    bool isNested() const { return !m_savepoint.empty(); }

private:
    void finish(bool commit);

    Database& m_db;
    std::string m_savepoint;
    int m_depth = 0;
    bool m_active = false;
};

// Runs fn(db) inside a transaction and commits when it returns; an exception rolls back and
// passes on.
template <typename Fn> auto withTransaction(Database& db, Fn&& fn, TransactionMode mode = TransactionMode::Immediate)
{
    Transaction transaction(db, mode);
    if constexpr (std::is_void_v<std::invoke_result_t<Fn&, Database&>>) {
        fn(db);
        transaction.commit();
    } else {
        auto result = fn(db);
        transaction.commit();
        return result;
    }
}

} // namespace ostrel
