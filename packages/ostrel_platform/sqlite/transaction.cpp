// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "sqlite/transaction.h"

#include <QDebug>
#include <QLoggingCategory>

#include <sqlite3.h>

namespace ostrel {

namespace {
Q_LOGGING_CATEGORY(lcSqlite, "ostrel.sqlite")
}

Transaction::Transaction(Database& db, TransactionMode mode)
    : m_db(db)
{
    const int depth = db.transactionDepth();
    if (depth == 0 && !db.inTransaction()) {
        switch (mode) {
        case TransactionMode::Deferred:
            db.exec("BEGIN DEFERRED");
            break;
        case TransactionMode::Immediate:
            db.exec("BEGIN IMMEDIATE");
            break;
        case TransactionMode::Exclusive:
            db.exec("BEGIN EXCLUSIVE");
            break;
        }
    } else {
        m_savepoint = "ostrel_sp_" + std::to_string(depth + 1);
        db.exec("SAVEPOINT " + m_savepoint);
    }
    m_depth = depth + 1;
    db.setTransactionDepth(m_depth);
    m_active = true;
}

Transaction::~Transaction()
{
    if (!m_active)
        return;
    try {
        finish(false);
    } catch (const std::exception& error) {
        qCWarning(lcSqlite).noquote() << "rollback failed:" << error.what();
        m_db.setTransactionDepth(m_depth - 1);
    }
}

void Transaction::commit()
{
    if (!m_active)
        throw SqliteException(SQLITE_MISUSE, QStringLiteral("commit of a finished transaction"));
    finish(true);
}

void Transaction::rollback()
{
    if (!m_active)
        return;
    finish(false);
}

void Transaction::finish(bool commit)
{
    if (commit) {
        // A failed COMMIT leaves the transaction open: the destructor then rolls it back.
        m_db.exec(m_savepoint.empty() ? std::string("COMMIT") : "RELEASE " + m_savepoint);
    } else if (m_db.inTransaction()) {
        // SQLite may already have rolled everything back by itself (after SQLITE_FULL, for
        // example); then there is nothing left to undo.
        if (m_savepoint.empty())
            m_db.exec("ROLLBACK");
        else
            m_db.exec("ROLLBACK TO " + m_savepoint + "; RELEASE " + m_savepoint);
    }
    m_active = false;
    m_db.setTransactionDepth(m_depth - 1);
}

} // namespace ostrel
