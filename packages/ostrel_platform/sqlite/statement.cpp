// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "sqlite/statement.h"

#include "sqlite/statement_cache.h"

#include <sqlite3.h>

namespace ostrel {

namespace {

// Copies the text, because SQLite frees its own along with the statement. A null statement gives
// an empty string, which the exception's description then leaves out.
QString sqlOf(sqlite3_stmt* stmt)
{
    const char* text = stmt ? sqlite3_sql(stmt) : nullptr;
    return text ? QString::fromUtf8(text) : QString();
}

} // namespace

// The cache is held weakly, so an outstanding statement doesn't keep it alive. A null cache marks
// a statement that release() finalizes itself.
Statement::Statement(sqlite3_stmt* stmt, std::shared_ptr<detail::StatementCache> cache)
    : m_stmt(stmt)
    , m_cache(cache)
{
}

Statement::Statement(Statement&& other) noexcept
    : m_stmt(std::exchange(other.m_stmt, nullptr))
    , m_cache(std::move(other.m_cache))
    , m_columnNames(std::move(other.m_columnNames))
{
}

Statement& Statement::operator=(Statement&& other) noexcept
{
    // Without this test a self-move would release the handle and leave the statement empty.
    if (this != &other) {
        release();
        m_stmt = std::exchange(other.m_stmt, nullptr);
        m_cache = std::move(other.m_cache);
        m_columnNames = std::move(other.m_columnNames);
    }
    return *this;
}

Statement::~Statement() { release(); }

void Statement::release() noexcept
{
    // Clearing the member first means a second release, or the destructor of a moved-from
    // statement, finds nothing to do.
    sqlite3_stmt* stmt = std::exchange(m_stmt, nullptr);
    if (!stmt)
        return;
    // lock() succeeds only for a cached statement whose cache still exists, and it keeps that
    // cache alive during giveBack(). Otherwise this object is the sole owner and finalizes the
    // handle.
    if (auto cache = m_cache.lock()) {
        m_cache.reset();
        cache->giveBack(stmt);
        return;
    }
    sqlite3_finalize(stmt);
}

std::string_view Statement::sql() const
{
    // The view points into memory owned by the prepared statement and ends with it.
    const char* text = m_stmt ? sqlite3_sql(m_stmt) : nullptr;
    return text ? std::string_view(text) : std::string_view();
}

void Statement::fail(int code) const
{
    sqlite3* db = m_stmt ? sqlite3_db_handle(m_stmt) : nullptr;
    // The connection's message only describes the latest failure; after a bind or range error
    // it may be stale, so fall back to SQLite's text for the code.
    QString message;
    // The comparison uses the extended code, so a plain 19 (SQLITE_CONSTRAINT) doesn't match 2067
    // (SQLITE_CONSTRAINT_UNIQUE), and the generic text is used instead.
    if (db && sqlite3_extended_errcode(db) == code)
        message = QString::fromUtf8(sqlite3_errmsg(db));
    throw SqliteException(code, message, sqlOf(m_stmt));
}

Statement& Statement::bindNull(int index)
{
    if (int rc = sqlite3_bind_null(m_stmt, index); rc != SQLITE_OK)
        fail(rc);
    return *this;
}

Statement& Statement::bindInt64(int index, std::int64_t value)
{
    if (int rc = sqlite3_bind_int64(m_stmt, index, value); rc != SQLITE_OK)
        fail(rc);
    return *this;
}

Statement& Statement::bindDouble(int index, double value)
{
    if (int rc = sqlite3_bind_double(m_stmt, index, value); rc != SQLITE_OK)
        fail(rc);
    return *this;
}

Statement& Statement::bindText(int index, QStringView text)
{
    // These bytes die on return; the overload has SQLite copy them (SQLITE_TRANSIENT) before that.
    const QByteArray utf8 = text.toUtf8();
    return bindText(index, std::string_view(utf8.constData(), std::size_t(utf8.size())));
}

Statement& Statement::bindText(int index, std::string_view utf8)
{
    // A null pointer would bind NULL; an empty text must stay an empty text.
    const char* data = utf8.data() ? utf8.data() : "";
    if (int rc = sqlite3_bind_text64(m_stmt, index, data, utf8.size(), SQLITE_TRANSIENT, SQLITE_UTF8); rc != SQLITE_OK)
        fail(rc);
    return *this;
}

Statement& Statement::bindBlob(int index, QByteArrayView bytes)
{
    // As with text, a null pointer would store NULL in place of a zero-length blob.
    const char* data = bytes.data() ? bytes.data() : "";
    if (int rc = sqlite3_bind_blob64(m_stmt, index, data, sqlite3_uint64(bytes.size()), SQLITE_TRANSIENT);
        rc != SQLITE_OK)
        fail(rc);
    return *this;
}

int Statement::parameterCount() const { return sqlite3_bind_parameter_count(m_stmt); }

int Statement::parameterIndex(std::string_view name) const
{
    // SQLite needs a terminated string, which a view doesn't promise.
    std::string key(name);
    int index = sqlite3_bind_parameter_index(m_stmt, key.c_str());
    // Index 0 means not found. "id" is looked up as given, then as ":id", "@id" and "$id", so with
    // both :id and @id in the statement, :id wins. A name that already has a prefix gets no second
    // try.
    if (index == 0 && !key.empty() && key[0] != ':' && key[0] != '@' && key[0] != '$') {
        for (char prefix : {':', '@', '$'}) {
            index = sqlite3_bind_parameter_index(m_stmt, (prefix + key).c_str());
            if (index != 0)
                break;
        }
    }
    if (index == 0)
        throw SqliteException(SQLITE_RANGE, QStringLiteral("no parameter named %1").arg(QString::fromStdString(key)),
                              sqlOf(m_stmt));
    return index;
}

void Statement::clearBindings() { sqlite3_clear_bindings(m_stmt); }

bool Statement::step()
{
    if (!m_stmt)
        throw SqliteException(SQLITE_MISUSE, QStringLiteral("step on an empty statement"));
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW)
        return true;
    // A finished statement isn't reset here; call reset() before binding new values, or SQLite
    // refuses them.
    if (rc == SQLITE_DONE)
        return false;
    // Leave the statement ready for another run (and release its locks) before reporting.
    sqlite3_reset(m_stmt);
    // Resetting after a failed step keeps the connection's error code and message, so fail() can
    // still read them.
    fail(rc);
}

void Statement::run()
{
    while (step()) { }
}

void Statement::reset()
{
    // The error of the previous run was already reported by step().
    sqlite3_reset(m_stmt);
}

int Statement::columnCount() const { return sqlite3_column_count(m_stmt); }

void Statement::checkColumn(int index) const
{
    // SQLite leaves reads outside the range undefined, so the accessors check first. The count
    // belongs to the prepared statement, so passing doesn't prove that a row is ready.
    if (index < 0 || index >= sqlite3_column_count(m_stmt))
        throw SqliteException(SQLITE_RANGE, QStringLiteral("no column %1").arg(index), sqlOf(m_stmt));
}

QString Statement::columnName(int index) const
{
    checkColumn(index);
    return QString::fromUtf8(sqlite3_column_name(m_stmt, index));
}

int Statement::columnIndex(std::string_view name) const
{
    // Names are copied once, since SQLite may drop its own name strings later; further lookups
    // only search this list.
    if (m_columnNames.empty()) {
        const int count = sqlite3_column_count(m_stmt);
        m_columnNames.reserve(std::size_t(count));
        for (int i = 0; i < count; ++i) {
            const char* columnName = sqlite3_column_name(m_stmt, i);
            m_columnNames.emplace_back(columnName ? columnName : "", i);
        }
    }
    // The match is exact, including case, and the first of several equal names wins: two columns
    // both named id give the lower index.
    for (const auto& [columnName, index] : m_columnNames) {
        if (columnName == name)
            return index;
    }
    throw SqliteException(
        SQLITE_RANGE, QStringLiteral("no column named %1").arg(QString::fromUtf8(name.data(), qsizetype(name.size()))),
        sqlOf(m_stmt));
}

ColumnType Statement::columnType(int index) const
{
    checkColumn(index);
    // Ask for the type before reading the value in another form, because a conversion such as
    // integer to text makes the reported type unreliable.
    switch (sqlite3_column_type(m_stmt, index)) {
    case SQLITE_INTEGER:
        return ColumnType::Integer;
    case SQLITE_FLOAT:
        return ColumnType::Float;
    case SQLITE_TEXT:
        return ColumnType::Text;
    case SQLITE_BLOB:
        return ColumnType::Blob;
    default:
        return ColumnType::Null;
    }
}

bool Statement::isNull(int index) const
{
    checkColumn(index);
    return sqlite3_column_type(m_stmt, index) == SQLITE_NULL;
}

std::int64_t Statement::columnInt64(int index) const
{
    checkColumn(index);
    // SQLite converts other types here: NULL reads as 0 and the text "12abc" as 12. Use isNull()
    // or columnType() to tell them apart.
    return sqlite3_column_int64(m_stmt, index);
}

double Statement::columnDouble(int index) const
{
    checkColumn(index);
    return sqlite3_column_double(m_stmt, index);
}

QString Statement::columnText(int index) const
{
    const std::string_view utf8 = columnUtf8(index);
    return QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
}

std::string_view Statement::columnUtf8(int index) const
{
    checkColumn(index);
    // The text must be fetched before its size, since the fetch may convert the value: integer
    // 1234 becomes four bytes, and only then does the byte count fit.
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, index));
    if (!text)
        return {};
    return std::string_view(text, std::size_t(sqlite3_column_bytes(m_stmt, index)));
}

QByteArray Statement::columnBlob(int index) const
{
    checkColumn(index);
    const void* data = sqlite3_column_blob(m_stmt, index);
    const int size = sqlite3_column_bytes(m_stmt, index);
    // SQLite returns a null pointer for a zero-length blob as well as for NULL, so both give an
    // empty array here.
    if (!data)
        return QByteArray();
    return QByteArray(static_cast<const char*>(data), size);
}

} // namespace ostrel
