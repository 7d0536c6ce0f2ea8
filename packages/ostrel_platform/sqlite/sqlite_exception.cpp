// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "sqlite/sqlite_exception.h"

#include <sqlite3.h>

namespace ostrel {

namespace {

// Enough of the statement to place the failure; long generated statements are cut.
QString describe(int code, const QString& message, const QString& sql)
{
    // An empty message falls back to SQLite's own text for the code, so the description never
    // starts blank.
    QString text = message.isEmpty() ? QString::fromUtf8(sqlite3_errstr(code)) : message;
    text += QStringLiteral(" (sqlite code %1)").arg(code);
    if (!sql.isEmpty()) {
        constexpr qsizetype limit = 300;
        // simplified() turns line breaks and runs of spaces into single spaces before the limit
        // applies, so a statement still 1000 characters long afterwards shows its first 300 plus
        // the ellipsis.
        QString shown = sql.simplified();
        if (shown.size() > limit)
            shown = shown.left(limit) + QStringLiteral("…");
        text += QStringLiteral(" in: ") + shown;
    }
    return text;
}

} // namespace

// The cut applies only to what(); m_sql keeps the statement whole, and m_message stays free of the
// code and statement text.
SqliteException::SqliteException(int code, const QString& message, const QString& sql)
    : std::runtime_error(describe(code, message, sql).toStdString())
    , m_code(code)
    , m_message(message.isEmpty() ? QString::fromUtf8(sqlite3_errstr(code)) : message)
    , m_sql(sql)
{
}

// No statement is passed on, so what() ends after the code and sql() is empty.
DatabaseTooNewException::DatabaseTooNewException(int fileVersion, int supportedVersion)
    : SqliteException(SQLITE_ERROR,
                      QStringLiteral("database file is at schema version %1, newer than the %2 this build "
                                     "supports; it was left unchanged")
                          .arg(fileVersion)
                          .arg(supportedVersion))
    , m_fileVersion(fileVersion)
    , m_supportedVersion(supportedVersion)
{
}

// The code is set here, without a call into SQLite.
ExecutorClosedException::ExecutorClosedException(const QString& executorName)
    : SqliteException(SQLITE_MISUSE, QStringLiteral("database executor \"%1\" is closed").arg(executorName))
{
}

} // namespace ostrel
