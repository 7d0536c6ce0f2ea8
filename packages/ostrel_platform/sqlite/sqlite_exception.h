// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include <QString>

#include <stdexcept>

namespace ostrel {

// A failure reported by SQLite (or by this layer on its behalf). It carries SQLite's result
// code and message, and the statement text for context; bound values never appear in it.
class SqliteException : public std::runtime_error {
public:
    SqliteException(int code, const QString& message, const QString& sql = {});

    // The extended result code as SQLite reported it (SQLITE_CONSTRAINT_UNIQUE, ...).
    int code() const { return m_code; }
    // The primary result code (code() & 0xff): SQLITE_BUSY, SQLITE_CONSTRAINT, ...
    int primaryCode() const { return m_code & 0xff; }
    const QString& message() const { return m_message; }
    const QString& sql() const { return m_sql; }

private:
    int m_code;
    QString m_message;
    QString m_sql;
};

// The file was written by a newer version of the code; it is left exactly as it is.
class DatabaseTooNewException : public SqliteException {
public:
    DatabaseTooNewException(int fileVersion, int supportedVersion);
    int fileVersion() const { return m_fileVersion; }
    int supportedVersion() const { return m_supportedVersion; }

private:
    int m_fileVersion;
    int m_supportedVersion;
};

// Work handed to a closed SqliteExecutor.
class ExecutorClosedException : public SqliteException {
public:
    explicit ExecutorClosedException(const QString& executorName);
};

} // namespace ostrel
