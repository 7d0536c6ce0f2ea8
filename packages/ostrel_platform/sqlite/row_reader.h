// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include "sqlite/statement.h"

#include <QString>
#include <QVariantMap>

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace ostrel {

// Reads one row by column name with the stored type of each value: the current row of a
// statement (the names are looked up once, for every row it steps to) or a row map (column ->
// value, null columns absent). An absent column reads as null.
class RowReader {
public:
    explicit RowReader(const Statement& statement);
    explicit RowReader(const QVariantMap& row);
    RowReader(const RowReader&) = delete;
    RowReader& operator=(const RowReader&) = delete;

    ColumnType type(std::string_view column) const;
    // Texts as they are, numbers in their text form; none for null.
    std::optional<QString> text(std::string_view column) const;
    // Integers, and reals truncated when finite; none for anything else.
    std::optional<qint64> integer(std::string_view column) const;
    // Integers and reals; none for anything else.
    std::optional<double> number(std::string_view column) const;

private:
    struct NameHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view name) const { return std::hash<std::string_view>{}(name); }
    };
    int indexOf(std::string_view column) const;
    QVariant mapValue(std::string_view column) const;

    const Statement* m_statement = nullptr;
    const QVariantMap* m_map = nullptr;
    std::unordered_map<std::string, int, NameHash, std::equal_to<>> m_columns;
};

} // namespace ostrel
