// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "sqlite/row_reader.h"

#include <cmath>

namespace ostrel {
namespace {

// Reads named columns as text, integer or floating-point values from either of two sources: the
// current row of a Statement or a QVariantMap. A set m_map selects the map; otherwise names are
// looked up in an index built once by the constructor. Both sources are reduced to the same
// ColumnType values, and each getter decides from these whether it converts or answers none. A
// missing column reads like a NULL one, so callers cannot tell the two apart.
ColumnType variantType(const QVariant& v)
{
    if (!v.isValid() || v.isNull())
        return ColumnType::Null;
    switch (v.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return ColumnType::Integer;
    case QMetaType::Double:
    case QMetaType::Float:
        return ColumnType::Float;
    case QMetaType::QByteArray:
        return ColumnType::Blob;
    case QMetaType::QString:
        return ColumnType::Text;
    default:
        // Something no column holds: read as a text, and a mapper that wants text refuses it.
        return ColumnType::Blob;
    }
}

std::optional<qint64> truncated(double d)
{
    // NaN and the infinities have no integer value. Other numbers lose their fraction towards
    // zero: 2.9 gives 2 and -2.9 gives -2.
    if (!std::isfinite(d))
        return std::nullopt;
    return qint64(std::trunc(d));
}

} // namespace

// Keeps only the statement's address, so the statement must outlive the reader. Values are fetched
// from whatever row it stands on at the time of the call, so one reader can serve row after row
// while the column index stays valid.
RowReader::RowReader(const Statement& statement)
    : m_statement(&statement)
{
    const int n = statement.columnCount();
    for (int i = 0; i < n; ++i)
        m_columns.emplace(statement.columnName(i).toStdString(), i);
}

// The map is not copied either and must outlive the reader.
RowReader::RowReader(const QVariantMap& row)
    : m_map(&row)
{
}

int RowReader::indexOf(std::string_view column) const
{
    const auto it = m_columns.find(column);
    return it == m_columns.end() ? -1 : it->second;
}

QVariant RowReader::mapValue(std::string_view column) const
{
    // An absent key gives an invalid QVariant, which variantType() reports as Null.
    return m_map->value(QString::fromLatin1(column.data(), qsizetype(column.size())));
}

ColumnType RowReader::type(std::string_view column) const
{
    if (m_map)
        return variantType(mapValue(column));
    const int i = indexOf(column);
    return i < 0 ? ColumnType::Null : m_statement->columnType(i);
}

// The most lenient getter: numbers are written out, so an integer 42 gives "42". Only a NULL or
// missing column gives none; an empty text is still a value.
std::optional<QString> RowReader::text(std::string_view column) const
{
    if (m_map) {
        const QVariant v = mapValue(column);
        if (variantType(v) == ColumnType::Null)
            return std::nullopt;
        return v.toString();
    }
    const int i = indexOf(column);
    if (i < 0)
        return std::nullopt;
    switch (m_statement->columnType(i)) {
    case ColumnType::Null:
        return std::nullopt;
    case ColumnType::Integer:
        return QString::number(m_statement->columnInt64(i));
    case ColumnType::Float:
        return QString::number(m_statement->columnDouble(i));
    // A blob takes the same way as a text and is read through columnText().
    case ColumnType::Text:
    case ColumnType::Blob:
        break;
    }
    return m_statement->columnText(i);
}

// Takes integers as they are and cuts floats through truncated(). Text is not parsed: a column
// holding the text "12" gives none.
std::optional<qint64> RowReader::integer(std::string_view column) const
{
    if (m_map) {
        const QVariant v = mapValue(column);
        switch (variantType(v)) {
        case ColumnType::Integer:
            // Booleans count as integers in variantType(), so true arrives here and gives 1.
            return v.toLongLong();
        case ColumnType::Float:
            return truncated(v.toDouble());
        default:
            return std::nullopt;
        }
    }
    const int i = indexOf(column);
    if (i < 0)
        return std::nullopt;
    switch (m_statement->columnType(i)) {
    case ColumnType::Integer:
        return m_statement->columnInt64(i);
    case ColumnType::Float:
        return truncated(m_statement->columnDouble(i));
    default:
        return std::nullopt;
    }
}

// Accepts both numeric types, so an integer 3 gives 3.0; text and blobs give none, as in
// integer().
std::optional<double> RowReader::number(std::string_view column) const
{
    if (m_map) {
        const QVariant v = mapValue(column);
        const ColumnType t = variantType(v);
        if (t == ColumnType::Integer || t == ColumnType::Float)
            return v.toDouble();
        return std::nullopt;
    }
    const int i = indexOf(column);
    if (i < 0)
        return std::nullopt;
    switch (m_statement->columnType(i)) {
    case ColumnType::Integer:
        // A double holds whole numbers exactly only up to 2^53, so larger ones may be rounded; use
        // integer() where every digit counts.
        return double(m_statement->columnInt64(i));
    case ColumnType::Float:
        return m_statement->columnDouble(i);
    default:
        return std::nullopt;
    }
}

} // namespace ostrel
