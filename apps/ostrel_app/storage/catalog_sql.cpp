// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "storage/catalog_sql.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QStringEncoder>

namespace ostrel {

// Turns values into SQL text, bound parameters and result maps for the catalogue stores. Here the
// list's text and its arguments grow together: inListSql appends to args in placeholder order, and
// bindArgs later binds them in that same order, so a caller must add its other arguments in the
// order their marks stand in the statement. 900 values give 900 marks, while 901 give one mark and
// one JSON text.
std::string inListSql(const QStringList& values, SqlArgs& args)
{
    if (values.size() > kMaxInlinePlaceholders) {
        args.emplace_back(jsonArrayOf(values));
        return "(SELECT value FROM json_each(?))";
    }
    std::string sql = "(";
    for (qsizetype i = 0; i < values.size(); ++i) {
        if (i > 0)
            sql += ", ";
        sql += '?';
        args.emplace_back(values.at(i));
    }
    sql += ')';
    return sql;
}

QString jsonArrayOf(const QStringList& values)
{
    return QString::fromUtf8(QJsonDocument(QJsonArray::fromStringList(values)).toJson(QJsonDocument::Compact));
}

void bindArgs(Statement& statement, const SqlArgs& args, int firstIndex)
{
    // Parameters count up from firstIndex, one per argument, and a null argument still uses up its
    // index, so later values stay aligned with their marks.
    int index = firstIndex;
    for (const SqlArg& arg : args) {
        if (const auto* text = std::get_if<QString>(&arg))
            statement.bindText(index, QStringView(*text));
        else if (const auto* number = std::get_if<qint64>(&arg))
            statement.bindInt64(index, *number);
        else
            statement.bindNull(index);
        ++index;
    }
}

void bindTextQuick(Statement& statement, int index, QStringView text)
{
    thread_local std::string buffer;
    // Stateless keeps half a surrogate pair at the end of one text from being carried into the
    // next one this thread encodes.
    thread_local QStringEncoder encoder(QStringEncoder::Utf8, QStringEncoder::Flag::Stateless);
    // One UTF-16 unit becomes at most three UTF-8 bytes (a surrogate pair makes four from two
    // units), so the encoder, which checks no bounds, cannot run past the end.
    buffer.resize(std::size_t(text.size()) * 3 + 1);
    char* end = encoder.appendToBuffer(buffer.data(), text);
    statement.bindText(index, std::string_view(buffer.data(), std::size_t(end - buffer.data())));
}

QString containsLikePattern(const QString& text)
{
    QString escaped;
    escaped.reserve(text.size() + 2);
    escaped += QLatin1Char('%');
    for (const QChar c : text) {
        // The backslash is escaped too, or one in the text would swallow the character after it:
        // 5%_a becomes %5\%\_a%.
        if (c == QLatin1Char('%') || c == QLatin1Char('_') || c == QLatin1Char('\\'))
            escaped += QLatin1Char('\\');
        escaped += c;
    }
    escaped += QLatin1Char('%');
    return escaped;
}

QString quotedPrefixTerm(const QString& token)
{
    QString escaped = token;
    // FTS5 reads a doubled quote inside a string as one literal quote: a"b becomes "a""b"*.
    escaped.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + escaped + QLatin1String("\"*");
}

QVariantMap rowToMap(const Statement& statement)
{
    // Columns sharing a name share one entry, where the last non-null value wins.
    QVariantMap row;
    const int n = statement.columnCount();
    for (int i = 0; i < n; ++i) {
        switch (statement.columnType(i)) {
        case ColumnType::Integer:
            row.insert(statement.columnName(i), QVariant::fromValue<qint64>(statement.columnInt64(i)));
            break;
        case ColumnType::Float:
            row.insert(statement.columnName(i), statement.columnDouble(i));
            break;
        case ColumnType::Text:
            row.insert(statement.columnName(i), statement.columnText(i));
            break;
        case ColumnType::Blob:
            row.insert(statement.columnName(i), statement.columnBlob(i));
            break;
        case ColumnType::Null:
            break;
        }
    }
    return row;
}

void configureCatalogConnection(Database& db)
{
    // A new file switches to WAL; SQLite answers busy at once (no busy wait) while another
    // connection has the file open, so the switch retries within the busy time-out.
    const QVariant mode = db.pragma("journal_mode");
    // WAL mode is stored in the file, so later opens find it set and skip the switch.
    if (mode.toString() != QLatin1String("wal"))
        db.enableWal();
    db.setPragma("synchronous", "NORMAL");
    db.setPragma("temp_store", "MEMORY");
    db.setPragma("cache_size", -4000);
    // The pages a query reads through the map stay resident while the connection works; an idle
    // executor lets them go (Database::releaseIdleMemory).
    db.setPragma("mmap_size", 67108864);
    db.setPragma("busy_timeout", 5000);
}

bool sqliteObjectExists(Database& db, const char* type, const QString& name)
{
    // The name is compared case-sensitively, although SQLite itself ignores case in table names.
    return db.queryValue<qint64>("SELECT 1 FROM sqlite_master WHERE type = ? AND name = ?", type, name).has_value();
}

// The fixed width makes these texts sort in time order.
QString utcTimestampText() { return QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs); }

} // namespace ostrel
