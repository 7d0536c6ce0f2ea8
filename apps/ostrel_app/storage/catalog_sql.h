// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include "sqlite/database.h"
#include "sqlite/statement.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace ostrel {

// Building blocks shared by the two catalogue stores. Everything outside input touches is a
// bound parameter; SQL texts are fixed.

// Lists up to this size are written as one "?" per value; longer lists are bound as one JSON
// array read by json_each, so a long selection is never dropped or over SQLite's variable limit.
inline constexpr qsizetype kMaxInlinePlaceholders = 900;

// A bound value: text, integer or null.
using SqlArg = std::variant<std::monostate, QString, qint64>;
using SqlArgs = std::vector<SqlArg>;

// "(?, ?, ?)" or "(SELECT value FROM json_each(?))", and appends the matching arguments.
std::string inListSql(const QStringList& values, SqlArgs& args);

// The values as one JSON array text.
QString jsonArrayOf(const QStringList& values);

void bindArgs(Statement& statement, const SqlArgs& args, int firstIndex = 1);

// Binds text through a per-thread buffer instead of a new UTF-8 copy per value: the bulk writers
// bind a dozen texts for each of hundreds of thousands of rows.
void bindTextQuick(Statement& statement, int index, QStringView text);
template <typename T> void bindTextQuick(Statement& statement, int index, const std::optional<T>& text)
{
    if (text)
        bindTextQuick(statement, index, QStringView(*text));
    else
        statement.bindNull(index);
}

// A LIKE pattern that finds the text anywhere; %, _ and the escape character are matched
// literally (use with ESCAPE '\').
QString containsLikePattern(const QString& text);

// One FTS5 prefix term with the token quoted, so "-", ":", "+" and quotes cannot change the
// query: "tok"*.
QString quotedPrefixTerm(const QString& token);

// Column name -> value (QString, qint64, double, QByteArray; null columns are absent).
QVariantMap rowToMap(const Statement& statement);

// The pragmas of both catalogue files: WAL, synchronous NORMAL, temporary storage in memory, a
// 4000 KiB page cache, a 64 MiB memory map and a 5000 ms busy time-out.
void configureCatalogConnection(Database& db);

// Whether a table (or trigger) of that name exists.
bool sqliteObjectExists(Database& db, const char* type, const QString& name);

// Current time in UTC as ISO-8601 text with milliseconds ("2024-05-01T10:00:00.000Z").
QString utcTimestampText();

// Name of the connection factory in the open log lines.
inline constexpr const char* kCatalogFactoryName = "SqliteExecutor";

} // namespace ostrel
