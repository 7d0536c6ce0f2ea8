// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "sqlite/database.h"

#include "sqlite/statement_cache.h"

#include <QDebug>
#include <QLoggingCategory>

#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <thread>

namespace ostrel {

namespace {
Q_LOGGING_CATEGORY(lcSqlite, "ostrel.sqlite")
}

namespace detail {

// Returns a raw statement that the caller must finalise or hand to an owner. Both the null handle
// and the text are checked here, so prepare() needs no checks of its own.
sqlite3_stmt* prepareOne(sqlite3* db, std::string_view sql, bool persistent)
{
    const QString sqlText = QString::fromUtf8(sql.data(), qsizetype(sql.size()));
    if (!db)
        throw SqliteException(SQLITE_MISUSE, QStringLiteral("database is not open"), sqlText);
    // SQLite takes the length as an int; a longer text would be cut or turn negative in the cast
    // below.
    if (sql.size() > std::size_t(std::numeric_limits<int>::max()))
        throw SqliteException(SQLITE_TOOBIG, QString(), QString());
    sqlite3_stmt* stmt = nullptr;
    const char* tail = nullptr;
    const unsigned flags = persistent ? SQLITE_PREPARE_PERSISTENT : 0;
    int rc = sqlite3_prepare_v3(db, sql.data(), int(sql.size()), flags, &stmt, &tail);
    if (rc != SQLITE_OK)
        throw SqliteException(sqlite3_extended_errcode(db), QString::fromUtf8(sqlite3_errmsg(db)), sqlText);
    // SQLite reports success with a null statement when the text is empty or holds only blanks and
    // comments.
    if (!stmt)
        throw SqliteException(SQLITE_MISUSE, QStringLiteral("no statement in the text"), sqlText);
    const char* end = sql.data() + sql.size();
    // "SELECT 1; -- done" leaves a tail that prepares to nothing and is accepted; "SELECT 1;
    // SELECT 2" leaves a second statement and is refused, as is a tail that does not parse.
    if (tail && tail < end) {
        // Only blanks and comments may follow; preparing the rest tells them from a statement.
        sqlite3_stmt* extra = nullptr;
        rc = sqlite3_prepare_v2(db, tail, int(end - tail), &extra, nullptr);
        const bool more = rc != SQLITE_OK || extra != nullptr;
        sqlite3_finalize(extra);
        if (more) {
            // Nothing owns the first statement yet, so it has to be finalised before the throw or
            // it would leak.
            sqlite3_finalize(stmt);
            throw SqliteException(SQLITE_MISUSE, QStringLiteral("the text holds more than one statement"), sqlText);
        }
    }
    return stmt;
}

// Moves a statement from idle to out, so two callers never share one. With no idle match it
// prepares a new one; if that throws, the cache is unchanged. The text travels along as the key
// under which giveBack() files the statement again.
sqlite3_stmt* StatementCache::take(std::string_view sql)
{
    sqlite3_stmt* stmt = nullptr;
    std::string key;
    if (auto found = m_index.find(sql); found != m_index.end()) {
        auto entry = found->second;
        // The index entry goes before the list entry it points to, so the index never leads to an
        // erased entry.
        m_index.erase(found);
        stmt = entry->stmt;
        key = std::move(entry->sql);
        m_idle.erase(entry);
    } else {
        stmt = prepareOne(m_db, sql, true);
        ++m_prepareCount;
        key = std::string(sql);
    }
    m_out.emplace(stmt, std::move(key));
    return stmt;
}

void StatementCache::giveBack(sqlite3_stmt* stmt) noexcept
{
    auto out = m_out.find(stmt);
    // A statement the cache did not hand out has no key to file it under, so it is simply
    // finalised.
    if (out == m_out.end()) {
        sqlite3_finalize(stmt);
        return;
    }
    std::string key = std::move(out->second);
    m_out.erase(out);
    // Without the reset it could keep a read transaction open while idle, and without clearing,
    // the next user would inherit old parameter values.
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    // One idle statement per text is enough. When the same text was out twice, the first to return
    // is kept and the second is finalised here.
    if (m_capacity <= 0 || m_index.contains(key)) {
        sqlite3_finalize(stmt);
        return;
    }
    // The front is the most recently returned. With capacity 2 and B, A idle, returning C gives C,
    // B, A, and the loop then finalises A.
    m_idle.push_front(Entry{std::move(key), stmt});
    m_index.emplace(m_idle.front().sql, m_idle.begin());
    while (int(m_idle.size()) > m_capacity) {
        Entry& oldest = m_idle.back();
        m_index.erase(oldest.sql);
        sqlite3_finalize(oldest.stmt);
        m_idle.pop_back();
    }
}

void StatementCache::clear() noexcept
{
    m_index.clear();
    for (Entry& entry : m_idle)
        sqlite3_finalize(entry.stmt);
    m_idle.clear();
    // Statements still out are finalised by their owners, who find the cache gone.
}

} // namespace detail

namespace {

bool isIdentifier(std::string_view text)
{
    // The cast matters: the ctype functions are undefined for negative values, which a plain char
    // can hold for non-ASCII bytes.
    if (text.empty() || !(std::isalpha(static_cast<unsigned char>(text[0])) || text[0] == '_'))
        return false;
    for (char c : text) {
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_'))
            return false;
    }
    return true;
}

void checkPragmaName(std::string_view name)
{
    // Splits at the first dot only. "main.user_version" gives two identifiers and passes; "a.b.c"
    // fails because "b.c" is not an identifier, and ".x" fails on its empty first half.
    const auto dot = name.find('.');
    const bool ok = dot == std::string_view::npos
                        ? isIdentifier(name)
                        : isIdentifier(name.substr(0, dot)) && isIdentifier(name.substr(dot + 1));
    if (!ok)
        throw SqliteException(
            SQLITE_MISUSE,
            QStringLiteral("not a pragma name: %1").arg(QString::fromUtf8(name.data(), qsizetype(name.size()))));
}

// Accepts whole numbers with an optional sign, or an identifier. "-2000" and "WAL" pass; "-",
// "1.5" and an empty text are refused.
void checkPragmaKeyword(std::string_view value)
{
    bool number = !value.empty();
    for (std::size_t i = 0; i < value.size(); ++i) {
        const char c = value[i];
        if (!(std::isdigit(static_cast<unsigned char>(c)) || (i == 0 && value.size() > 1 && (c == '-' || c == '+'))))
            number = false;
    }
    if (!number && !isIdentifier(value))
        throw SqliteException(SQLITE_MISUSE, QStringLiteral("not a pragma value"));
}

} // namespace

struct Database::Impl {
    sqlite3* db = nullptr;
    QString path;
    // Null whenever the connection is closed, so users of the cache check for that first.
    std::shared_ptr<detail::StatementCache> cache;
    int transactionDepth = 0;
    // Kept beside SQLite's own setting because enableWal() does its own waiting and needs the
    // figure.
    std::chrono::milliseconds busyTimeout{0};
};

Database::Database()
    : m_impl(std::make_unique<Impl>())
{
}

// The source receives a fresh Impl, so it is left as a closed Database whose methods can still
// reach m_impl.
Database::Database(Database&& other) noexcept
    : m_impl(std::exchange(other.m_impl, std::make_unique<Impl>()))
{
}

Database& Database::operator=(Database&& other) noexcept
{
    // Assigning to itself must do nothing, since close() would otherwise drop the very connection
    // to be kept. Otherwise the source ends up with the closed Impl.
    if (this != &other) {
        close();
        std::swap(m_impl, other.m_impl);
    }
    return *this;
}

Database::~Database() { close(); }

Database::Impl& Database::impl() const { return *m_impl; }

Database Database::open(const QString& path, const OpenOptions& options)
{
    int flags = SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_EXRESCODE;
    switch (options.mode) {
    case OpenMode::ReadOnly:
        flags |= SQLITE_OPEN_READONLY;
        break;
    case OpenMode::ReadWrite:
        flags |= SQLITE_OPEN_READWRITE;
        break;
    case OpenMode::ReadWriteCreate:
        flags |= SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
        break;
    }
    const QByteArray file = path.toUtf8();
    sqlite3* handle = nullptr;
    const int rc = sqlite3_open_v2(file.constData(), &handle, flags, nullptr);
    // SQLite usually returns a handle even when opening fails. The message and code are read from
    // it before it is closed, as they belong to it.
    if (rc != SQLITE_OK) {
        const QString message = handle ? QString::fromUtf8(sqlite3_errmsg(handle)) : QString();
        const int code = handle ? sqlite3_extended_errcode(handle) : rc;
        sqlite3_close_v2(handle);
        throw SqliteException(code, message);
    }
    sqlite3_extended_result_codes(handle, 1);

    Database db;
    // From here the Database owns the handle, so an exception from enableWal() below closes it.
    db.m_impl->db = handle;
    db.m_impl->path = path;
    db.m_impl->cache = std::make_shared<detail::StatementCache>(handle, options.statementCacheCapacity);
    db.setBusyTimeout(options.busyTimeout);
    if (options.wal)
        db.enableWal();
    return db;
}

bool Database::isOpen() const { return m_impl && m_impl->db; }

void Database::close() noexcept
{
    if (!m_impl || !m_impl->db)
        return;
    // The cache is dropped before the handle on which its statements were prepared.
    m_impl->cache.reset();
    // close_v2 waits for statements still alive before it lets the connection go.
    const int rc = sqlite3_close_v2(m_impl->db);
    if (rc != SQLITE_OK)
        qCWarning(lcSqlite).noquote() << "closing the database failed:" << sqlite3_errstr(rc);
    m_impl->db = nullptr;
    m_impl->transactionDepth = 0;
}

const QString& Database::path() const { return m_impl->path; }

sqlite3* Database::handle() const { return m_impl->db; }

void Database::exec(std::string_view sql)
{
    // sqlite3_exec needs text that ends in a null character, which a string_view does not promise.
    const std::string text(sql);
    if (!m_impl->db)
        throw SqliteException(SQLITE_MISUSE, QStringLiteral("database is not open"), QString::fromStdString(text));
    char* error = nullptr;
    // Stops at the first statement that fails. Outside a transaction, the ones before it have
    // already taken effect.
    const int rc = sqlite3_exec(m_impl->db, text.c_str(), nullptr, nullptr, &error);
    if (rc != SQLITE_OK) {
        QString message = error ? QString::fromUtf8(error) : QString();
        sqlite3_free(error);
        throw SqliteException(sqlite3_extended_errcode(m_impl->db), message, QString::fromStdString(text));
    }
}

Statement Database::prepare(std::string_view sql)
{
    return Statement(detail::prepareOne(m_impl->db, sql, false), nullptr);
}

Statement Database::cached(std::string_view sql)
{
    // The cache is null while closed, so this check must come before it is used.
    if (!m_impl->db)
        throw SqliteException(SQLITE_MISUSE, QStringLiteral("database is not open"),
                              QString::fromUtf8(sql.data(), qsizetype(sql.size())));
    return Statement(m_impl->cache->take(sql), m_impl->cache);
}

std::int64_t Database::lastInsertRowId() const { return sqlite3_last_insert_rowid(m_impl->db); }

std::int64_t Database::changes() const { return sqlite3_changes64(m_impl->db); }

std::int64_t Database::totalChanges() const { return sqlite3_total_changes64(m_impl->db); }

bool Database::inTransaction() const { return m_impl->db && sqlite3_get_autocommit(m_impl->db) == 0; }

void Database::releaseIdleMemory()
{
    if (!m_impl->db || inTransaction())
        return;
    // Walks all statements of the connection, cached ones included. One that has been stepped but
    // neither finished nor reset still counts as busy, and then nothing is released.
    for (sqlite3_stmt* statement = sqlite3_next_stmt(m_impl->db, nullptr); statement;
         statement = sqlite3_next_stmt(m_impl->db, statement))
        if (sqlite3_stmt_busy(statement))
            return;
    sqlite3_db_release_memory(m_impl->db);
    // Read first, because the size has to be put back after the map is set to 0. With no map there
    // is nothing to remake.
    const std::int64_t map = pragma("mmap_size").toLongLong();
    if (map <= 0)
        return;
    // Unmapped at 0; mapped again, empty, on the next read.
    setPragma("mmap_size", 0);
    setPragma("mmap_size", map);
}

// Gives the first column of the first row in its own type; no row and a NULL both give an invalid
// QVariant.
QVariant Database::pragma(std::string_view name)
{
    checkPragmaName(name);
    Statement statement = prepare("PRAGMA " + std::string(name));
    if (!statement.step())
        return QVariant();
    switch (statement.columnType(0)) {
    case ColumnType::Integer:
        return QVariant::fromValue<qlonglong>(statement.columnInt64(0));
    case ColumnType::Float:
        return statement.columnDouble(0);
    case ColumnType::Text:
        return statement.columnText(0);
    case ColumnType::Blob:
        return statement.columnBlob(0);
    case ColumnType::Null:
        break;
    }
    return QVariant();
}

void Database::setPragma(std::string_view name, std::int64_t value)
{
    checkPragmaName(name);
    // Some pragmas (journal_mode) answer a row; stepping through consumes it.
    prepare("PRAGMA " + std::string(name) + " = " + std::to_string(value)).run();
}

void Database::setPragma(std::string_view name, std::string_view keyword)
{
    checkPragmaName(name);
    checkPragmaKeyword(keyword);
    prepare("PRAGMA " + std::string(name) + " = " + std::string(keyword)).run();
}

void Database::setBusyTimeout(std::chrono::milliseconds timeout)
{
    // A negative time becomes 0, which means no waiting, and one beyond the int range becomes the
    // largest int. The clamped value is also what enableWal() uses.
    const auto ms = std::clamp<std::int64_t>(timeout.count(), 0, std::numeric_limits<int>::max());
    sqlite3_busy_timeout(m_impl->db, int(ms));
    m_impl->busyTimeout = std::chrono::milliseconds(ms);
}

bool Database::enableWal()
{
    // Changing the journal mode needs the file to itself, and SQLite reports SQLITE_BUSY at once
    // instead of calling the busy handler while another connection (a worker opening the same
    // file) holds it; so wait here, within the connection's busy time-out.
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + m_impl->busyTimeout;
    auto pause = std::chrono::milliseconds(1);
    for (;;) {
        try {
            // A file already in WAL mode needs no switch, and so no exclusive hold on it.
            if (journalMode() == QLatin1String("wal"))
                return true;
            Statement statement = prepare("PRAGMA journal_mode = WAL");
            // SQLite answers with the mode now in force, which may not be the one asked for.
            const bool wal =
                statement.step() && statement.columnText(0).compare(QLatin1String("wal"), Qt::CaseInsensitive) == 0;
            statement.run();
            return wal;
        } catch (const SqliteException& error) {
            // Compares the primary code, because the connection reports extended codes that a
            // plain comparison would miss.
            if (error.primaryCode() != SQLITE_BUSY && error.primaryCode() != SQLITE_LOCKED)
                throw;
            // Checked after an attempt, so even a time-out of 0 gets one try.
            if (Clock::now() >= deadline)
                throw;
        }
        std::this_thread::sleep_for(pause);
        // Waits 1, 2, 4, 8, 16 and 32 ms, then 50 ms each time.
        pause = std::min(pause * 2, std::chrono::milliseconds(50));
    }
}

QString Database::journalMode() { return pragma("journal_mode").toString().toLower(); }

int Database::userVersion() { return int(pragma("user_version").toLongLong()); }

void Database::setUserVersion(int version) { setPragma("user_version", version); }

void Database::interrupt()
{
    if (m_impl->db)
        sqlite3_interrupt(m_impl->db);
}

int Database::cachedStatementCount() const { return m_impl->cache ? m_impl->cache->idleCount() : 0; }

// Counts only what cached() had to prepare; statements from prepare() are not included.
std::int64_t Database::cachePrepareCount() const { return m_impl->cache ? m_impl->cache->prepareCount() : 0; }

void Database::clearStatementCache()
{
    if (m_impl->cache)
        m_impl->cache->clear();
}

int Database::transactionDepth() const { return m_impl->transactionDepth; }

void Database::setTransactionDepth(int depth) { m_impl->transactionDepth = depth; }

} // namespace ostrel
