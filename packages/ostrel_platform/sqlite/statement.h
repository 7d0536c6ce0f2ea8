// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include "sqlite/sqlite_exception.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>
#include <QUtf8StringView>

#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

struct sqlite3_stmt;

namespace ostrel {

namespace detail {
class StatementCache;
template <typename T> struct IsOptional : std::false_type {
};
template <typename T> struct IsOptional<std::optional<T>> : std::true_type {
};
template <typename T> inline constexpr bool dependentFalse = false;
} // namespace detail

// Bytes bound as a BLOB. QByteArray is not bound implicitly, because it is as often UTF-8 text
// as binary data: say Blob{bytes} or QUtf8StringView(bytes).
struct Blob {
    QByteArrayView bytes;
};

enum class ColumnType { Integer, Float, Text, Blob, Null };

// One prepared statement. Made by Database::prepare() or Database::cached(); a cached statement
// goes back to its database's cache (reset, bindings cleared) when destroyed. Use it on the
// thread of its database and destroy it before the database.
// Parameter indexes start at 1, column indexes at 0, as in SQLite.
class Statement {
public:
    Statement() = default;
    Statement(Statement&& other) noexcept;
    Statement& operator=(Statement&& other) noexcept;
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    ~Statement();

    bool isValid() const { return m_stmt != nullptr; }
    sqlite3_stmt* handle() const { return m_stmt; }
    // The statement text as prepared.
    std::string_view sql() const;

    // Binding. Text is copied by SQLite, so temporaries are fine.
    Statement& bindNull(int index);
    Statement& bindInt64(int index, std::int64_t value);
    Statement& bindDouble(int index, double value);
    Statement& bindText(int index, QStringView text);
    Statement& bindText(int index, std::string_view utf8);
    Statement& bindBlob(int index, QByteArrayView bytes);
    // Any of: nullptr, std::nullopt, std::optional<T> (empty binds NULL), bool, integers,
    // floating point, QString/QStringView, QUtf8StringView, std::string/std::string_view/const
    // char* (UTF-8), Blob.
    template <typename T> Statement& bind(int index, const T& value);
    // By name, with its prefix (":id", "@id", "$id"); a bare name tries ":" then "@" then "$".
    template <typename T> Statement& bind(std::string_view name, const T& value);
    // Binds the arguments to parameters 1..N in order.
    template <typename... Args> Statement& bindAll(const Args&... args);
    int parameterCount() const;
    int parameterIndex(std::string_view name) const; // throws when there is no such parameter
    void clearBindings();

    // Runs to the next row: true when a row is ready, false when the statement is done.
    bool step();
    // Runs to completion, ignoring rows (for INSERT, UPDATE, DELETE, DDL).
    void run();
    // Makes the statement ready to run again; bindings stay.
    void reset();

    // Columns of the current row.
    int columnCount() const;
    QString columnName(int index) const;
    int columnIndex(std::string_view name) const; // throws when there is no such column
    ColumnType columnType(int index) const;
    bool isNull(int index) const;
    std::int64_t columnInt64(int index) const;
    double columnDouble(int index) const;
    QString columnText(int index) const;
    // The UTF-8 bytes, valid until the next step, reset or type conversion of this column.
    std::string_view columnUtf8(int index) const;
    QByteArray columnBlob(int index) const;

    ColumnType columnType(std::string_view name) const { return columnType(columnIndex(name)); }
    bool isNull(std::string_view name) const { return isNull(columnIndex(name)); }
    std::int64_t columnInt64(std::string_view name) const { return columnInt64(columnIndex(name)); }
    double columnDouble(std::string_view name) const { return columnDouble(columnIndex(name)); }
    QString columnText(std::string_view name) const { return columnText(columnIndex(name)); }
    std::string_view columnUtf8(std::string_view name) const { return columnUtf8(columnIndex(name)); }
    QByteArray columnBlob(std::string_view name) const { return columnBlob(columnIndex(name)); }

    // Typed reads: bool, integers, floating point, QString, std::string, QByteArray (the bytes,
    // for text or blob), and std::optional<T> of those (NULL gives an empty optional; a plain
    // type reads NULL as 0 or empty).
    template <typename T> T get(int index) const;
    template <typename T> T get(std::string_view name) const { return get<T>(columnIndex(name)); }
    // The current row's first sizeof...(Ts) columns.
    template <typename... Ts> std::tuple<Ts...> row() const;
    // Steps through every remaining row and collects fn(const Statement&) of each.
    template <typename Fn> auto collect(Fn&& fn);

private:
    friend class Database;
    friend class detail::StatementCache;
    Statement(sqlite3_stmt* stmt, std::shared_ptr<detail::StatementCache> cache);
    void release() noexcept;
    [[noreturn]] void fail(int code) const;
    void checkColumn(int index) const;
    template <std::size_t... I, typename... Ts>
    std::tuple<Ts...> rowImpl(std::index_sequence<I...>, std::tuple<Ts...>*) const
    {
        return std::tuple<Ts...>(get<Ts>(static_cast<int>(I))...);
    }

    sqlite3_stmt* m_stmt = nullptr;
    // Set for cached statements; the cache may be gone (database closed) by destruction time.
    std::weak_ptr<detail::StatementCache> m_cache;
    mutable std::vector<std::pair<std::string, int>> m_columnNames; // filled on first by-name read
};

template <typename T> Statement& Statement::bind(int index, const T& value)
{
    using V = std::remove_cvref_t<T>;
    if constexpr (std::is_same_v<V, std::nullptr_t> || std::is_same_v<V, std::nullopt_t>) {
        return bindNull(index);
    } else if constexpr (detail::IsOptional<V>::value) {
        if (value)
            return bind(index, *value);
        return bindNull(index);
    } else if constexpr (std::is_same_v<V, bool>) {
        return bindInt64(index, value ? 1 : 0);
    } else if constexpr (std::is_integral_v<V>) {
        static_assert(!std::is_same_v<V, char>, "bind a char as text or as an integer explicitly");
        if constexpr (std::is_unsigned_v<V> && sizeof(V) >= sizeof(std::int64_t)) {
            if (value > static_cast<V>(std::numeric_limits<std::int64_t>::max()))
                throw SqliteException(25 /* SQLITE_RANGE */, QStringLiteral("unsigned value too large for SQLite"),
                                      QString::fromUtf8(sql().data(), qsizetype(sql().size())));
        }
        return bindInt64(index, static_cast<std::int64_t>(value));
    } else if constexpr (std::is_floating_point_v<V>) {
        return bindDouble(index, static_cast<double>(value));
    } else if constexpr (std::is_same_v<V, QByteArray>) {
        static_assert(detail::dependentFalse<V>, "bind QByteArray as Blob{bytes} or QUtf8StringView(bytes)");
    } else if constexpr (std::is_same_v<V, Blob>) {
        return bindBlob(index, value.bytes);
    } else if constexpr (std::is_same_v<V, QUtf8StringView>) {
        return bindText(index, std::string_view(value.data(), std::size_t(value.size())));
    } else if constexpr (std::is_convertible_v<const V&, QStringView>) {
        return bindText(index, QStringView(value));
    } else if constexpr (std::is_convertible_v<const V&, std::string_view>) {
        return bindText(index, std::string_view(value));
    } else {
        static_assert(detail::dependentFalse<V>, "no SQLite binding for this type");
    }
}

template <typename T> Statement& Statement::bind(std::string_view name, const T& value)
{
    return bind(parameterIndex(name), value);
}

template <typename... Args> Statement& Statement::bindAll(const Args&... args)
{
    int index = 0;
    (bind(++index, args), ...);
    return *this;
}

template <typename T> T Statement::get(int index) const
{
    using V = std::remove_cvref_t<T>;
    if constexpr (detail::IsOptional<V>::value) {
        if (isNull(index))
            return std::nullopt;
        return V(get<typename V::value_type>(index));
    } else if constexpr (std::is_same_v<V, bool>) {
        return columnInt64(index) != 0;
    } else if constexpr (std::is_integral_v<V>) {
        return static_cast<V>(columnInt64(index));
    } else if constexpr (std::is_floating_point_v<V>) {
        return static_cast<V>(columnDouble(index));
    } else if constexpr (std::is_same_v<V, QString>) {
        return columnText(index);
    } else if constexpr (std::is_same_v<V, std::string>) {
        return std::string(columnUtf8(index));
    } else if constexpr (std::is_same_v<V, QByteArray>) {
        return columnBlob(index);
    } else {
        static_assert(detail::dependentFalse<V>, "no SQLite column reading for this type");
    }
}

template <typename... Ts> std::tuple<Ts...> Statement::row() const
{
    return rowImpl(std::index_sequence_for<Ts...>{}, static_cast<std::tuple<Ts...>*>(nullptr));
}

template <typename Fn> auto Statement::collect(Fn&& fn)
{
    using R = std::invoke_result_t<Fn&, const Statement&>;
    std::vector<R> out;
    while (step())
        out.push_back(fn(static_cast<const Statement&>(*this)));
    return out;
}

} // namespace ostrel
