// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "account_server.h"

#include "tmdb_fixtures.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QUrlQuery>

#include <openssl/evp.h>
#include <openssl/rand.h>
#include <sqlite3.h>

#include <stdexcept>

namespace ostrel::tools {

using test::FakeResponse;
using test::RecordedRequest;

namespace {

// Serves accounts, profiles, synced records, playback leases and a linked service over HTTP, with
// its state in one SQLite file. A request that reaches the fallback of m_http goes to dispatch,
// which finds a route from the table addRoutes filled, reads the JSON body, resolves the bearer
// token to a session and runs the route's handler. Handlers refuse by throwing ApiError, which
// dispatch turns into an error answer, and applyKnob may then distort the answer for tests. Synced
// writes go through putRecord, which gives the record a new sequence number and then wakes the
// account's waiting event streams through bump. The event rounds and the knobs live in memory, so
// they start afresh with the object while the database stays.
constexpr int kMaxProfiles = 5;
// Wrong guesses allowed per code. After five of them checkCode answers 429 even to the right code,
// until newCode replaces the row and its count returns to 0.
constexpr int kCodeAttempts = 5;
// 900 seconds; newCode adds this to the current time and stores the sum as the expiry.
constexpr qint64 kCodeSeconds = 15 * 60;

// Kinds every profile of an account shares; the others belong to one profile.
const QStringList kAccountKinds{QStringLiteral("source"), QStringLiteral("profile"), QStringLiteral("account_flag"),
                                QStringLiteral("simkl_connection")};
// The kinds a mutation may write, and the default filter of a sync page that names none. An
// account-wide kind has to stand both here and in kAccountKinds: without this list its ops are
// rejected, without the other it is filed under a single profile.
const QStringList kKinds{QStringLiteral("favorite"),          QStringLiteral("progress"),
                         QStringLiteral("live_group"),        QStringLiteral("setting"),
                         QStringLiteral("live_last_channel"), QStringLiteral("zap_history"),
                         QStringLiteral("epg_binding"),       QStringLiteral("source"),
                         QStringLiteral("profile"),           QStringLiteral("account_flag"),
                         QStringLiteral("simkl_connection")};

// A refusal meant for the client. Handlers and their helper lambdas throw it, and dispatch answers
// with its status, code, message and details; other exceptions become a plain 500 there.
struct ApiError : std::runtime_error {
    // The base class is initialised before the members, so code is still whole when it is copied
    // into what() and is moved from afterwards.
    ApiError(int status, QString code, QString message, QJsonValue details = {})
        : std::runtime_error(code.toStdString())
        , status(status)
        , code(std::move(code))
        , message(std::move(message))
        , details(std::move(details))
    {
    }
    int status;
    QString code;
    QString message;
    // Null unless the thrower gives something, and errorAnswer then leaves "details" out of the
    // answer.
    QJsonValue details;
};

FakeResponse json(const QJsonObject& object, int status = 200)
{
    return FakeResponse::json(QJsonDocument(object).toJson(QJsonDocument::Compact), status);
}

// Builds {"error": {"code": ..., "message": ...}}, with "details" inside the error object when it
// is neither null nor undefined.
FakeResponse errorAnswer(int status, const QString& code, const QString& message, const QJsonValue& details = {})
{
    QJsonObject error{{QStringLiteral("code"), code}, {QStringLiteral("message"), message}};
    if (!details.isUndefined() && !details.isNull())
        error.insert(QStringLiteral("details"), details);
    return json({{QStringLiteral("error"), error}}, status);
}

FakeResponse noContent()
{
    // A 204 has no body, so the content type that the text helper set is cleared as well.
    FakeResponse response = FakeResponse::text({}, 204);
    response.contentType.clear();
    return response;
}

// UTC text with milliseconds. The mutation handler parses updated_at in this same format to decide
// which of two writes is newer, so the two have to change together.
QString nowText() { return QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs); }
// Whole seconds since the epoch, the unit of the expiry columns, which SQL and C++ both compare as
// plain integers.
qint64 nowSeconds() { return QDateTime::currentSecsSinceEpoch(); }

QByteArray randomBytes(int size)
{
    // The buffer starts uninitialised, so a failed RAND_bytes must throw: returning it would hand
    // out whatever memory held as if it were random.
    QByteArray bytes(size, Qt::Uninitialized);
    if (RAND_bytes(reinterpret_cast<unsigned char*>(bytes.data()), size) != 1)
        throw std::runtime_error("no random bytes");
    return bytes;
}

// 32 random bytes written as 64 hexadecimal characters.
QString randomToken() { return QString::fromLatin1(randomBytes(32).toHex()); }

// Tokens and codes are kept as their digests, so a copy of the file holds no usable secret.
QString digest(const QString& secret)
{
    // The hash takes no salt, so equal input gives equal text. That is what lets a token or device
    // code be looked up with a plain "digest = ?" in SQL.
    return QString::fromLatin1(QCryptographicHash::hash(secret.toUtf8(), QCryptographicHash::Sha256).toHex());
}

QString sixDigits()
{
    // Four bytes make a 32-bit number and its last six decimal digits are the code, padded with
    // zeros on the left: 4000000042 leaves 42 and gives "000042".
    const QByteArray bytes = randomBytes(4);
    // The step through quint8 matters where char is signed: a byte of 0x80 or more would otherwise
    // widen to a negative number and fill the upper bits with ones.
    const quint32 n = quint32(quint8(bytes[0])) << 24 | quint32(quint8(bytes[1])) << 16 |
                      quint32(quint8(bytes[2])) << 8 | quint32(quint8(bytes[3]));
    return QStringLiteral("%1").arg(n % 1000000, 6, 10, QLatin1Char('0'));
}

// A missing key and a value that is not a string both read as empty text, so handlers need a
// single emptiness test for either.
QString text(const QJsonObject& body, const char* key) { return body.value(QLatin1String(key)).toString(); }

bool looksLikeEmail(const QString& email)
{
    static const QRegularExpression pattern(QStringLiteral("^[^\\s@]+@[^\\s@]+\\.[^\\s@]+$"));
    return pattern.match(email).hasMatch();
}

// Identity key: entries without nulls, sorted by key, "key=value" joined by "|".
QString identityKey(const QJsonObject& identity)
{
    QStringList parts;
    for (const QString& key : identity.keys()) { // QJsonObject keys are sorted
        const QJsonValue value = identity.value(key);
        // Null entries are left out, so {"a": "x", "b": null} and {"a": "x"} name the same record.
        // An identity with nothing but nulls gives an empty key, which the mutation handler
        // rejects.
        if (value.isNull() || value.isUndefined())
            continue;
        // Each type has one fixed spelling, because this text is compared as a whole by the unique
        // key of the records table. 17 significant digits are enough to tell two different doubles
        // apart, while a whole number such as 5 stays "5".
        QString plain = value.isString() ? value.toString()
                        : value.isBool() ? (value.toBool() ? QStringLiteral("true") : QStringLiteral("false"))
                        : value.isDouble()
                            ? QString::number(value.toDouble(), 'g', 17)
                            : QString::fromUtf8(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
        parts.append(key + QLatin1Char('=') + plain);
    }
    return parts.join(QLatin1Char('|'));
}

// A null column or text that does not parse gives an empty object, so callers can read fields from
// the result without a check.
QJsonObject parseObject(const QVariant& text) { return QJsonDocument::fromJson(text.toString().toUtf8()).object(); }

// The counterpart of parseObject for writing JSON into a text column. A value that is not an
// object gives an empty string.
QString compact(const QJsonValue& value)
{
    if (value.isObject())
        return QString::fromUtf8(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
    return {};
}

} // namespace

// --- Storage ------------------------------------------------------------------------------

void AccountServer::exec(const char* sql)
{
    // Runs SQL without parameters, several statements in one call if need be; query and run are
    // for statements with values.
    char* message = nullptr;
    if (sqlite3_exec(m_db, sql, nullptr, nullptr, &message) != SQLITE_OK) {
        // SQLite allocated the message, so it is copied first, then freed, and the copy is what
        // the exception carries.
        const std::string text = message ? message : "sqlite error";
        sqlite3_free(message);
        throw std::runtime_error(text);
    }
}

namespace {

// Values are always bound, never spliced into the statement.
sqlite3_stmt* prepare(sqlite3* db, const char* sql, const QVariantList& values)
{
    sqlite3_stmt* statement = nullptr;
    // The length -1 makes SQLite read up to the terminating zero. A statement that does not
    // compile throws here, before there is anything for the caller to finalise.
    if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) != SQLITE_OK)
        throw std::runtime_error(sqlite3_errmsg(db));
    // SQLite numbers its parameters from 1 and the list from 0, hence i + 1. The values have to
    // stand in the order of the question marks.
    for (int i = 0; i < values.size(); ++i) {
        const QVariant& v = values[i];
        // The type of the variant picks the storage type: QVariant() becomes NULL, integers and
        // bools an integer, a QByteArray a blob, and the rest UTF-8 text. SQLITE_TRANSIENT makes
        // SQLite take its own copy, which it needs because the converted bytes are temporaries
        // that die at the end of the statement.
        if (v.isNull())
            sqlite3_bind_null(statement, i + 1);
        else if (v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Int || v.typeId() == QMetaType::Bool)
            sqlite3_bind_int64(statement, i + 1, v.toLongLong());
        else if (v.typeId() == QMetaType::QByteArray)
            sqlite3_bind_blob(statement, i + 1, v.toByteArray().constData(), int(v.toByteArray().size()),
                              SQLITE_TRANSIENT);
        else
            sqlite3_bind_text(statement, i + 1, v.toString().toUtf8().constData(), -1, SQLITE_TRANSIENT);
    }
    // The caller owns the statement and has to finalise it; query and run both do so before they
    // look at the result code.
    return statement;
}

} // namespace

QList<AccountServer::Row> AccountServer::query(const char* sql, const QVariantList& values)
{
    // Reads the whole result into memory and finalises the statement before returning, so a caller
    // may loop over the rows while it runs other statements, even ones that change the same table.
    sqlite3_stmt* statement = prepare(m_db, sql, values);
    QList<Row> rows;
    int rc;
    // The loop ends on whatever is not a row: SQLITE_DONE after the last one, or an error, which
    // is told apart below.
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
        Row row;
        for (int c = 0; c < sqlite3_column_count(statement); ++c) {
            const QString name = QString::fromUtf8(sqlite3_column_name(statement, c));
            switch (sqlite3_column_type(statement, c)) {
            case SQLITE_INTEGER:
                row.insert(name, qint64(sqlite3_column_int64(statement, c)));
                break;
            // NULL becomes an invalid QVariant under its column name. Callers rely on that:
            // isNull() on pin_digest is what tells whether a profile has a PIN, and toString() on
            // it gives empty text.
            case SQLITE_NULL:
                row.insert(name, QVariant());
                break;
            case SQLITE_BLOB:
                row.insert(name, QByteArray(static_cast<const char*>(sqlite3_column_blob(statement, c)),
                                            sqlite3_column_bytes(statement, c)));
                break;
            default:
                row.insert(name, QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, c))));
            }
        }
        rows.append(row);
    }
    // Finalised before the result code is checked, so that a failed step does not leave the
    // statement open behind the exception.
    sqlite3_finalize(statement);
    if (rc != SQLITE_DONE)
        throw std::runtime_error(sqlite3_errmsg(m_db));
    return rows;
}

// Runs a statement for its effect and steps it once. The answer is the connection's last inserted
// rowid, which means something just after a plain INSERT: registration and putRecord use it, as
// users.id and records.seq are aliases of the rowid. After an UPDATE or DELETE it still holds the
// number of an earlier insert.
qint64 AccountServer::run(const char* sql, const QVariantList& values)
{
    sqlite3_stmt* statement = prepare(m_db, sql, values);
    const int rc = sqlite3_step(statement);
    sqlite3_finalize(statement);
    // SQLITE_ROW is accepted too, since a statement that yields a row has not failed; the row
    // itself is dropped.
    if (rc != SQLITE_DONE && rc != SQLITE_ROW)
        throw std::runtime_error(sqlite3_errmsg(m_db));
    return sqlite3_last_insert_rowid(m_db);
}

// Opens the database, creates the tables that are missing, and lastly connects the HTTP side, so
// that no request is dispatched before the tables and routes exist. Log lines go to stderr unless
// m_log is replaced.
AccountServer::AccountServer(AccountServerOptions options)
    : m_options(std::move(options))
    , m_log([](const QString& line) { std::fprintf(stderr, "%s\n", qPrintable(line)); })
{
    if (sqlite3_open(m_options.databasePath.toUtf8().constData(), &m_db) != SQLITE_OK)
        throw std::runtime_error("cannot open " + m_options.databasePath.toStdString());
    // SQLite enforces foreign keys per connection and when asked, and account deletion counts on
    // the cascades to sessions and profiles. AUTOINCREMENT on records.seq keeps a number from
    // being reused after its row is deleted, which sync cursors need because putRecord deletes and
    // inserts again. IF NOT EXISTS leaves tables already in the file as they are, so a column
    // added here does not reach an old file.
    exec("PRAGMA journal_mode=WAL; PRAGMA foreign_keys=ON; PRAGMA busy_timeout=5000;"
         "CREATE TABLE IF NOT EXISTS users(id INTEGER PRIMARY KEY, email TEXT UNIQUE NOT NULL, salt BLOB NOT NULL,"
         " password_hash BLOB NOT NULL, email_verified INTEGER NOT NULL DEFAULT 0, created_at TEXT NOT NULL,"
         " limit_one_device INTEGER NOT NULL DEFAULT 0, legal_version TEXT);"
         "CREATE TABLE IF NOT EXISTS sessions(id INTEGER PRIMARY KEY, user_id INTEGER NOT NULL REFERENCES users(id)"
         " ON DELETE CASCADE, access_digest TEXT UNIQUE NOT NULL, refresh_digest TEXT UNIQUE, access_expires INTEGER"
         " NOT NULL, device_id TEXT, profile_id TEXT);"
         "CREATE TABLE IF NOT EXISTS profiles(id TEXT PRIMARY KEY, user_id INTEGER NOT NULL REFERENCES users(id)"
         " ON DELETE CASCADE, name TEXT NOT NULL, avatar_key TEXT NOT NULL, pin_digest TEXT, is_default INTEGER NOT "
         "NULL,"
         " last_selected_at TEXT, position INTEGER NOT NULL);"
         "CREATE TABLE IF NOT EXISTS codes(email TEXT NOT NULL, purpose TEXT NOT NULL, code_digest TEXT NOT NULL,"
         " expires INTEGER NOT NULL, attempts INTEGER NOT NULL DEFAULT 0, used INTEGER NOT NULL DEFAULT 0,"
         " PRIMARY KEY(email, purpose));"
         "CREATE TABLE IF NOT EXISTS device_codes(device_digest TEXT PRIMARY KEY, user_code TEXT UNIQUE NOT NULL,"
         " status TEXT NOT NULL, user_id INTEGER, device_id TEXT, device_name TEXT, expires INTEGER NOT NULL,"
         " last_poll INTEGER NOT NULL DEFAULT 0);"
         "CREATE TABLE IF NOT EXISTS leases(id TEXT PRIMARY KEY, user_id INTEGER NOT NULL, device_id TEXT,"
         " profile_id TEXT, source_id TEXT, expires INTEGER NOT NULL, stopped INTEGER NOT NULL DEFAULT 0);"
         "CREATE TABLE IF NOT EXISTS records(seq INTEGER PRIMARY KEY AUTOINCREMENT, user_id INTEGER NOT NULL,"
         " profile_id TEXT NOT NULL, kind TEXT NOT NULL, identity_key TEXT NOT NULL, identity TEXT NOT NULL,"
         " deleted INTEGER NOT NULL, data TEXT, updated_at TEXT NOT NULL, origin_device TEXT,"
         " UNIQUE(user_id, profile_id, kind, identity_key));"
         "CREATE TABLE IF NOT EXISTS ops(user_id INTEGER NOT NULL, op_id TEXT NOT NULL, result TEXT NOT NULL,"
         " PRIMARY KEY(user_id, op_id));"
         "CREATE TABLE IF NOT EXISTS devices(user_id INTEGER NOT NULL, device_id TEXT NOT NULL, label TEXT,"
         " platform TEXT, first_seen_at TEXT NOT NULL, last_seen_at TEXT NOT NULL, PRIMARY KEY(user_id, device_id));"
         "CREATE TABLE IF NOT EXISTS simkl(user_id INTEGER PRIMARY KEY, user_code TEXT, connected INTEGER NOT NULL"
         " DEFAULT 0, features TEXT NOT NULL DEFAULT '{}');");
    // With port 0 no port is asked for here.
    if (m_options.port != 0)
        m_http.listenOn(m_options.port);
    addRoutes();
    // The lambda holds this, so the server object must stay at its address for as long as m_http
    // may call it.
    m_http.setFallback([this](const RecordedRequest& r) { return dispatch(r); });
}

// sqlite3_close refuses while a prepared statement is still open; query and run finalise theirs
// before they return.
AccountServer::~AccountServer() { sqlite3_close(m_db); }

// --- Accounts, sessions and codes ----------------------------------------------------------

QByteArray AccountServer::hashPassword(const QString& password, const QByteArray& salt) const
{
    // PBKDF2 with HMAC-SHA-256 and a 32-byte result. The iteration count comes from the options
    // and is not stored with the user, so a database opened with another passwordIterations no
    // longer accepts the passwords hashed before.
    QByteArray out(32, Qt::Uninitialized);
    const QByteArray utf8 = password.toUtf8();
    if (PKCS5_PBKDF2_HMAC(utf8.constData(), int(utf8.size()), reinterpret_cast<const unsigned char*>(salt.constData()),
                          int(salt.size()), m_options.passwordIterations, EVP_sha256(), int(out.size()),
                          reinterpret_cast<unsigned char*>(out.data())) != 1)
        throw std::runtime_error("password hashing failed");
    return out;
}

bool AccountServer::checkPassword(qint64 userId, const QString& password)
{
    // Hashes the given password with the salt stored for this user and compares the results. An
    // unknown user id gives false.
    const QList<Row> rows = query("SELECT salt, password_hash FROM users WHERE id = ?", {userId});
    if (rows.isEmpty())
        return false;
    const QByteArray expected = rows[0].value(QStringLiteral("password_hash")).toByteArray();
    const QByteArray given = hashPassword(password, rows[0].value(QStringLiteral("salt")).toByteArray());
    // CRYPTO_memcmp takes the same time wherever the bytes differ, so the duration of a refusal
    // does not tell how much of the hash matched.
    return CRYPTO_memcmp(expected.constData(), given.constData(), size_t(expected.size())) == 0 &&
           expected.size() == given.size();
}

QJsonObject AccountServer::userJson(qint64 userId)
{
    // An unknown id gives an empty object. The id is sent as text, which keeps its digits in
    // clients that read JSON numbers as doubles.
    const QList<Row> rows = query("SELECT id, email, email_verified, created_at FROM users WHERE id = ?", {userId});
    if (rows.isEmpty())
        return {};
    return {{QStringLiteral("id"), QString::number(rows[0].value(QStringLiteral("id")).toLongLong())},
            {QStringLiteral("email"), rows[0].value(QStringLiteral("email")).toString()},
            {QStringLiteral("email_verified"), rows[0].value(QStringLiteral("email_verified")).toLongLong() != 0},
            {QStringLiteral("created_at"), rows[0].value(QStringLiteral("created_at")).toString()}};
}

// {"tokens": {...}, "user": {...}}: the answer of every sign-in and refresh.
QJsonObject AccountServer::issueSession(qint64 userId, const QString& deviceId)
{
    // The plain tokens exist in this answer alone: the table gets their digests, so a lost token
    // cannot be read back and has to be replaced by a new sign-in or refresh.
    const QString access = randomToken();
    const QString refresh = randomToken();
    // The new session has no profile selected. This must remain the last insert of the method,
    // because the refresh handler reaches the row through last_insert_rowid() right after the
    // call.
    run("INSERT INTO sessions(user_id, access_digest, refresh_digest, access_expires, device_id) VALUES(?, ?, ?, ?, ?)",
        {userId, digest(access), digest(refresh), nowSeconds() + m_options.accessTokenSeconds,
         deviceId.isEmpty() ? QVariant() : QVariant(deviceId)});
    return {{QStringLiteral("tokens"), QJsonObject{{QStringLiteral("access_token"), access},
                                                   {QStringLiteral("refresh_token"), refresh},
                                                   {QStringLiteral("token_type"), QStringLiteral("Bearer")},
                                                   {QStringLiteral("expires_in"), m_options.accessTokenSeconds}}},
            {QStringLiteral("user"), userJson(userId)}};
}

QString AccountServer::newCode(const QString& email, const QString& purpose)
{
    const QString code = sixDigits();
    // Address and purpose form the primary key, so a new code replaces the earlier one for the
    // same purpose. The replaced row takes the column defaults again: no attempts and not used.
    run("INSERT OR REPLACE INTO codes(email, purpose, code_digest, expires) VALUES(?, ?, ?, ?)",
        {email, purpose, digest(code), nowSeconds() + kCodeSeconds});
    // The log line is where the code can be read; the table holds just its digest.
    m_log(QStringLiteral("mail to %1: your %2 code is %3").arg(email, purpose, code));
    return code;
}

FakeResponse AccountServer::checkCode(const QString& email, const QString& purpose, const QString& code, qint64* userId)
{
    // Checks a code and spends it when it is right. Status 200 means accepted, and *userId is
    // written in that case alone, so callers have to look at the status before they use the id.
    const QList<Row> users = query("SELECT id FROM users WHERE email = ?", {email});
    const QList<Row> codes = query(
        "SELECT code_digest, expires, attempts, used FROM codes WHERE email = ? AND purpose = ?", {email, purpose});
    // An unknown address and a missing code get the same answer as a wrong code, so the answer
    // does not show which addresses have accounts.
    if (users.isEmpty() || codes.isEmpty())
        return errorAnswer(400, QStringLiteral("INVALID_CODE"), QStringLiteral("Invalid code"));
    const Row& row = codes[0];
    // The order of the tests decides which reason is told: a used code is reported as used even
    // after it has expired, and the limit on attempts comes before the code is compared.
    if (row.value(QStringLiteral("used")).toLongLong())
        return errorAnswer(409, QStringLiteral("CODE_ALREADY_USED"), QStringLiteral("Code already used"));
    if (row.value(QStringLiteral("attempts")).toLongLong() >= kCodeAttempts)
        return errorAnswer(429, QStringLiteral("TOO_MANY_ATTEMPTS"), QStringLiteral("Too many attempts"));
    if (row.value(QStringLiteral("expires")).toLongLong() < nowSeconds())
        return errorAnswer(400, QStringLiteral("CODE_EXPIRED"), QStringLiteral("Code expired"));
    // Just the wrong guesses are counted. With a limit of 5, the fifth wrong code still gets
    // INVALID_CODE and raises the count to 5; the next try is stopped above with 429.
    if (row.value(QStringLiteral("code_digest")).toString() != digest(code.trimmed())) {
        run("UPDATE codes SET attempts = attempts + 1 WHERE email = ? AND purpose = ?", {email, purpose});
        return errorAnswer(400, QStringLiteral("INVALID_CODE"), QStringLiteral("Invalid code"));
    }
    // Spent before the caller does its work, so sending the same code again gets 409 and does not
    // repeat the reset or confirmation.
    run("UPDATE codes SET used = 1 WHERE email = ? AND purpose = ?", {email, purpose});
    *userId = users[0].value(QStringLiteral("id")).toLongLong();
    return FakeResponse::json("{}");
}

bool AccountServer::approveDevice(const QString& userCode, const QString& email)
{
    // The address is trimmed and lowered as at registration, because the column is compared
    // exactly.
    const QList<Row> users = query("SELECT id FROM users WHERE email = ?", {email.trimmed().toLower()});
    if (users.isEmpty())
        return false;
    // The code is put in capitals like the generated ones, and the hyphen in the middle is part of
    // it. The pending condition lets a code be decided once: a denied one cannot be approved
    // later.
    run("UPDATE device_codes SET status = 'approved', user_id = ? WHERE user_code = ? AND status = 'pending'",
        {users[0].value(QStringLiteral("id")), userCode.trimmed().toUpper()});
    // sqlite3_changes counts the rows of the latest write, so it has to be read before another
    // statement writes.
    return sqlite3_changes(m_db) == 1;
}

bool AccountServer::denyDevice(const QString& userCode)
{
    // The row stays, marked as denied, so that the waiting device learns of it at its next poll as
    // long as the code has not expired.
    run("UPDATE device_codes SET status = 'denied' WHERE user_code = ? AND status = 'pending'",
        {userCode.trimmed().toUpper()});
    return sqlite3_changes(m_db) == 1;
}

bool AccountServer::approveSimkl(const QString& userCode)
{
    // The user is read before the update because announceSimkl needs to know whose link it is. A
    // code that is already linked no longer matches and gives false.
    const QList<Row> rows =
        query("SELECT user_id FROM simkl WHERE user_code = ? AND connected = 0", {userCode.trimmed().toUpper()});
    if (rows.isEmpty())
        return false;
    run("UPDATE simkl SET connected = 1 WHERE user_code = ? AND connected = 0", {userCode.trimmed().toUpper()});
    // The approval comes from a web page or the command line, so the change names no device as its
    // origin.
    announceSimkl(rows[0].value(QStringLiteral("user_id")).toLongLong(), true, {});
    return true;
}

// The link is the account's: its other devices hear of a link or an unlink as a change.
void AccountServer::announceSimkl(qint64 userId, bool connected, const QString& device)
{
    // The identity is fixed, so an account has one such record and each announcement replaces the
    // one before. Linking writes a live record; unlinking writes a deletion marker.
    putRecord(userId, QString(), QStringLiteral("simkl_connection"), {{QStringLiteral("id"), QStringLiteral("simkl")}},
              QJsonObject{{QStringLiteral("connected"), connected}}, !connected, device, {});
}

bool AccountServer::refuseSimkl(const QString& userCode)
{
    // Clears the code and keeps the row, so the chosen features survive a refusal. The app's next
    // poll finds that its code no longer matches.
    run("UPDATE simkl SET user_code = NULL WHERE user_code = ? AND connected = 0", {userCode.trimmed().toUpper()});
    return sqlite3_changes(m_db) == 1;
}

QString AccountServer::runCommand(const QString& line)
{
    // Extra spaces are folded first. The number of words is part of each test, so "approve CODE"
    // without an address falls through to the list of commands, as does an empty line.
    const QStringList words = line.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    const QString verb = words.value(0);
    if (verb == u"approve" && words.size() == 3)
        return approveDevice(words[1], words[2]) ? QStringLiteral("approved")
                                                 : QStringLiteral("no such code or account");
    if (verb == u"deny" && words.size() == 2)
        return denyDevice(words[1]) ? QStringLiteral("denied") : QStringLiteral("no such code");
    if (verb == u"simkl" && words.size() == 2)
        return approveSimkl(words[1]) ? QStringLiteral("linked") : QStringLiteral("no such code");
    if (verb == u"simkl-refuse" && words.size() == 2)
        return refuseSimkl(words[1]) ? QStringLiteral("refused") : QStringLiteral("no such code");
    return QStringLiteral("commands: approve CODE EMAIL | deny CODE | simkl CODE | simkl-refuse CODE");
}

// --- Profiles and records ------------------------------------------------------------------

QJsonObject AccountServer::profileJson(const Row& row) const
{
    // Expects a full row of the profiles table. The PIN's digest stays on the server; clients are
    // told just whether there is one.
    QJsonObject profile{{QStringLiteral("id"), row.value(QStringLiteral("id")).toString()},
                        {QStringLiteral("name"), row.value(QStringLiteral("name")).toString()},
                        {QStringLiteral("avatar_key"), row.value(QStringLiteral("avatar_key")).toString()},
                        {QStringLiteral("is_protected"), !row.value(QStringLiteral("pin_digest")).isNull()},
                        {QStringLiteral("is_default"), row.value(QStringLiteral("is_default")).toLongLong() != 0}};
    const QVariant selected = row.value(QStringLiteral("last_selected_at"));
    // A profile that was not yet selected has an explicit null here, so the key is present either
    // way.
    profile.insert(QStringLiteral("last_selected_at"), selected.isNull() ? QJsonValue() : selected.toString());
    return profile;
}

QJsonArray AccountServer::recordsOf(qint64 userId, const QString& profileId, const QString& kind)
{
    QJsonArray items;
    // Ordered by seq, which grows with each write, so the record written least recently comes
    // first and rewriting one moves it to the end. Deletion markers are left out. For account-wide
    // kinds the caller passes an empty profile id, the scope putRecord files them under.
    for (const Row& row : query("SELECT identity, data FROM records WHERE user_id = ? AND profile_id = ? AND kind = ?"
                                " AND deleted = 0 ORDER BY seq",
                                {userId, profileId, kind})) {
        // An identity-only write still names its record.
        QJsonObject item = parseObject(row.value(QStringLiteral("data")));
        const QJsonObject identity = parseObject(row.value(QStringLiteral("identity")));
        // Identity fields fill the gaps and do not overwrite: where data has the same key, the
        // value in data stays.
        for (auto it = identity.begin(); it != identity.end(); ++it)
            if (!item.contains(it.key()))
                item.insert(it.key(), it.value());
        items.append(item);
    }
    return items;
}

QJsonObject AccountServer::profileSnapshot(qint64 userId, const QString& profileId)
{
    // The user id is part of the condition, so a profile of another account gives an empty
    // "profile" object.
    const QList<Row> rows = query("SELECT * FROM profiles WHERE id = ? AND user_id = ?", {profileId, userId});
    QJsonObject settings;
    // Each setting is a record of its own, {"field_key": "theme", "value": "dark"}, and is folded
    // here into one object as "theme": "dark".
    for (const QJsonValue& value : recordsOf(userId, profileId, QStringLiteral("setting"))) {
        const QJsonObject record = value.toObject();
        settings.insert(record.value(QStringLiteral("field_key")).toString(), record.value(QStringLiteral("value")));
    }
    // The first page of each list; the client pages the rest from the list endpoints.
    const auto page = [&](const QString& kind) {
        // Up to 100 entries go out with the snapshot. "100" is the offset at which the list
        // endpoints carry on: of 250 favourites, 0 to 99 are sent here and the cursor points at
        // the rest. A list of exactly 100 has no cursor.
        const QJsonArray all = recordsOf(userId, profileId, kind);
        QJsonObject out{{QStringLiteral("items"), QJsonArray()}};
        QJsonArray first;
        for (qsizetype i = 0; i < std::min<qsizetype>(all.size(), 100); ++i)
            first.append(all[i]);
        out.insert(QStringLiteral("items"), first);
        if (all.size() > 100)
            out.insert(QStringLiteral("next_cursor"), QStringLiteral("100"));
        return out;
    };
    // The two long lists are paged, while the settings and the live groups are sent whole.
    return {{QStringLiteral("profile"), rows.isEmpty() ? QJsonObject() : profileJson(rows[0])},
            {QStringLiteral("settings"), settings},
            {QStringLiteral("favorites"), page(QStringLiteral("favorite"))},
            {QStringLiteral("progress"), page(QStringLiteral("progress"))},
            {QStringLiteral("live_group_preferences"), recordsOf(userId, profileId, QStringLiteral("live_group"))}};
}

// Writes one record with the next number of the one global sequence; answers that number.
qint64 AccountServer::putRecord(qint64 userId, const QString& profileId, const QString& kind,
                                const QJsonObject& identity, const QJsonValue& data, bool deleted,
                                const QString& device, const QString& writtenAt)
{
    // Account-wide kinds are filed under an empty profile id whatever the caller passes. The
    // unique key includes this column, so such a record exists once per account and not once per
    // profile.
    const QString scope = kAccountKinds.contains(kind) ? QString() : profileId;
    // The old row is deleted instead of updated so that the write gets a new number at the end of
    // the sequence. A record at 7 rewritten when the top is 12 becomes 13, and a client whose
    // cursor stands at 12 finds it; left at 7 it would be missed.
    run("DELETE FROM records WHERE user_id = ? AND profile_id = ? AND kind = ? AND identity_key = ?",
        {userId, scope, kind, identityKey(identity)});
    // The time of the write is taken from the first source that has one: the caller's value, then
    // "updated_at" in the data, then the clock. Later mutations are compared with it.
    QString updated = writtenAt;
    if (updated.isEmpty())
        updated = data.toObject().value(QStringLiteral("updated_at")).toString();
    if (updated.isEmpty())
        updated = nowText();
    // A deletion keeps its row with deleted = 1 and no data, because other devices have to be told
    // of it. A live record whose data is not an object is stored as an empty object.
    const qint64 seq =
        run("INSERT INTO records(user_id, profile_id, kind, identity_key, identity, deleted, data, updated_at,"
            " origin_device) VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?)",
            {userId, scope, kind, identityKey(identity), compact(identity), deleted ? 1 : 0,
             deleted ? QVariant() : QVariant(compact(data.isObject() ? data : QJsonObject())), updated,
             device.isEmpty() ? QVariant() : QVariant(device)});
    // Comes after the insert, so a client woken by it finds the new record when it asks for
    // changes.
    bump(userId);
    return seq;
}

// Wakes the account's open event streams: each waits at the gate of its round.
void AccountServer::bump(qint64 userId)
{
    // The round is raised before the gate is released. At round 4 the streams wait at
    // "events-12-4" for user 12; they are let go, and one that connects again at once waits at
    // "events-12-5" instead of at a gate already open.
    const int round = m_eventRound.value(userId);
    m_eventRound.insert(userId, round + 1);
    m_http.release("events-" + QByteArray::number(userId) + '-' + QByteArray::number(round));
}

// --- Knobs ----------------------------------------------------------------------------------

FakeResponse AccountServer::setKnob(const RecordedRequest& request)
{
    // Sets up a scripted fault for one exact path. A knob replaces the earlier one of the same
    // path, and "clear" removes it whether or not there was one.
    const QJsonObject body = QJsonDocument::fromJson(request.body).object();
    const QString path = text(body, "path");
    if (path.isEmpty())
        return errorAnswer(400, QStringLiteral("VALIDATION_ERROR"), QStringLiteral("path is required"));
    if (body.value(QStringLiteral("clear")).toBool()) {
        m_knobs.remove(path);
        return noContent();
    }
    // Fields that are missing must mean "no effect". For most of them that is 0, false or empty
    // text; cut_after uses -1 because a cut after 0 bytes is a real request, and times uses -1 for
    // no limit.
    Knob knob;
    knob.status = body.value(QStringLiteral("status")).toInt();
    knob.delayMs = body.value(QStringLiteral("delay_ms")).toInt();
    knob.hang = body.value(QStringLiteral("hang")).toBool();
    knob.cutAfter = body.value(QStringLiteral("cut_after")).toInteger(-1);
    knob.badJson = body.value(QStringLiteral("bad_json")).toBool();
    knob.repeatCursor = text(body, "repeat_cursor");
    knob.times = body.value(QStringLiteral("times")).toInt(-1);
    knob.skip = body.value(QStringLiteral("skip")).toInt(0);
    knob.rejectOps = body.value(QStringLiteral("reject_ops")).toBool();
    m_knobs.insert(path, knob);
    return noContent();
}

FakeResponse AccountServer::applyKnob(const QString& path, FakeResponse response)
{
    // Passes an answer through the path's knob. The effects can be combined and are applied in a
    // fixed order, with the scripted status first, since it replaces the whole answer that the
    // later steps alter.
    auto it = m_knobs.find(path);
    // A knob that rejects ops is read by the mutation handler itself, so the answer goes out
    // untouched and neither skip nor times counts down.
    if (it == m_knobs.end() || it->rejectOps)
        return response;
    // Skip counts down before times does. With skip 2 and times 1, two answers pass unchanged, the
    // third is altered, and the fourth finds no knob.
    if (it->skip > 0) {
        --it->skip;
        return response;
    }
    // Copied because the erase below ends the life of the entry while its settings are still
    // needed.
    const Knob knob = *it;
    // A value of 0 or less does not count down, so the knob then stays until it is cleared or
    // replaced.
    if (it->times > 0 && --it->times == 0)
        m_knobs.erase(it);
    if (knob.status)
        response = errorAnswer(knob.status,
                               knob.status >= 500 ? QStringLiteral("INTERNAL_ERROR")
                                                  : QStringLiteral("HTTP_%1").arg(knob.status),
                               QStringLiteral("Scripted failure"));
    // Only cursor keys the page already has are overwritten, and has_more is forced to true, so a
    // client that follows the pages gets the same cursor again and again.
    if (!knob.repeatCursor.isEmpty()) {
        QJsonObject page = QJsonDocument::fromJson(response.body).object();
        for (const char* key : {"cursor", "next_cursor"})
            if (page.contains(QLatin1String(key)))
                page.insert(QLatin1String(key), knob.repeatCursor);
        if (page.contains(QStringLiteral("has_more")))
            page.insert(QStringLiteral("has_more"), true);
        response.body = QJsonDocument(page).toJson(QJsonDocument::Compact);
    }
    // Keeps the first half of the body and adds a control character and a brace, which leaves text
    // that does not parse as JSON.
    if (knob.badJson)
        response.body = response.body.left(std::max<qsizetype>(1, response.body.size() / 2)) + "\x01}";
    if (knob.delayMs > 0)
        response = response.withHeadDelay(std::chrono::milliseconds(knob.delayMs));
    if (knob.hang)
        response = response.withHeadGate("hang"); // never released: the client's deadline ends it
    if (knob.cutAfter >= 0)
        response = response.withCloseAfter(knob.cutAfter);
    return response;
}

// --- Dispatch --------------------------------------------------------------------------------

FakeResponse AccountServer::dispatch(const RecordedRequest& http)
{
    // Comes before the route table, so setting a knob needs no session and is not subject to knobs
    // itself. Without the option the path is treated like any unknown one.
    if (m_options.testKnobs && http.method == "POST" && http.path == u"/_test/knobs")
        return setKnob(http);
    // The film catalogue and its images are answered from fixtures without a route or a session,
    // but the knobs still apply to them.
    if (http.path.startsWith(QLatin1String("/tmdb/")) || http.path.startsWith(QLatin1String("/t/p/")))
        return applyKnob(http.path, tmdbAnswer(http, origin()));

    // The leading slash is dropped, so "/v1/me/profiles/ab/select" gives five segments. A trailing
    // slash gives an empty last segment and therefore names a different path.
    const QStringList segments = http.path.mid(1).split(QLatin1Char('/'));
    const Route* match = nullptr;
    QStringList args;
    bool pathKnown = false;
    // The routes are tried in the order they were added, and the first with a fitting path and
    // method wins.
    for (const Route& route : m_routes) {
        if (route.pattern.size() != segments.size())
            continue;
        QStringList found;
        bool same = true;
        for (qsizetype i = 0; i < segments.size() && same; ++i) {
            // A star takes exactly one segment, and what it took is handed to the handler in args,
            // in order; other segments have to be equal, capitals included.
            if (route.pattern[i] == u"*")
                found.append(segments[i]);
            else
                same = route.pattern[i] == segments[i];
        }
        if (!same)
            continue;
        // Remembered apart from the match, so that a known path asked with the wrong method gets
        // 405 and an unknown one 404. The search goes on, since another route may have the same
        // path with the right method.
        pathKnown = true;
        if (route.method == http.method) {
            match = &route;
            args = found;
            break;
        }
    }
    if (!match)
        return pathKnown ? errorAnswer(405, QStringLiteral("METHOD_NOT_ALLOWED"), QStringLiteral("Method not allowed"))
                         : errorAnswer(404, QStringLiteral("NOT_FOUND"), QStringLiteral("Not found"));

    // The user and session ids stay 0 and the profile empty on routes that need no sign-in, so
    // their handlers must not use them.
    Request request{http, {}, args, 0, 0, {}, {}};
    // Posts from the HTML pages keep their raw body, and their handlers decode it themselves. An
    // empty body is allowed and leaves an empty object, in which each field reads as missing.
    if (!http.body.trimmed().isEmpty() && !http.header("Content-Type").startsWith("application/x-www-form")) {
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(http.body, &error);
        // A JSON array or a bare value is refused too: the handlers look fields up by name and
        // need an object.
        if (error.error != QJsonParseError::NoError || !document.isObject())
            return errorAnswer(400, QStringLiteral("VALIDATION_ERROR"),
                               QStringLiteral("The body is not a JSON object"));
        request.body = document.object();
    }
    request.deviceId = QString::fromUtf8(http.header("X-Ostrel-Device-Id")).trimmed();
    try {
        if (match->authorised) {
            // The scheme has to be spelled "Bearer " with that capital and one space, 7 characters
            // in all; otherwise the token counts as missing.
            const QByteArray authorization = http.header("Authorization");
            const QString token =
                authorization.startsWith("Bearer ") ? QString::fromLatin1(authorization.mid(7)) : QString();
            // The token is looked up by its digest, as that is what issueSession stored. An empty
            // token skips the query.
            const QList<Row> sessions =
                token.isEmpty()
                    ? QList<Row>()
                    : query("SELECT id, user_id, profile_id, access_expires FROM sessions WHERE access_digest = ?",
                            {digest(token)});
            // An unknown token and an expired one get the same 401; the client's way on is a
            // refresh or a new sign-in.
            if (sessions.isEmpty() || sessions[0].value(QStringLiteral("access_expires")).toLongLong() < nowSeconds())
                return applyKnob(http.path, errorAnswer(401, QStringLiteral("UNAUTHENTICATED"),
                                                        QStringLiteral("Invalid or expired token")));
            request.sessionId = sessions[0].value(QStringLiteral("id")).toLongLong();
            request.userId = sessions[0].value(QStringLiteral("user_id")).toLongLong();
            // Null until a profile is selected, which reads as empty text and is what needProfile
            // tests for.
            request.profileId = sessions[0].value(QStringLiteral("profile_id")).toString();
            // Records the device at its first request and afterwards moves just last_seen_at. The
            // label and first_seen_at keep the values of that first request, even if the client
            // header changes later.
            if (!request.deviceId.isEmpty())
                run("INSERT INTO devices(user_id, device_id, label, platform, first_seen_at, last_seen_at)"
                    " VALUES(?, ?, ?, ?, ?, ?) ON CONFLICT(user_id, device_id) DO UPDATE SET last_seen_at ="
                    " excluded.last_seen_at",
                    {request.userId, request.deviceId, QString::fromUtf8(http.header("X-Ostrel-Client")),
                     QStringLiteral("desktop"), nowText(), nowText()});
        }
        // A scripted status answers instead of the handler: nothing is done, as when the server
        // fails before reading the request. A cut answer comes after the work is done.
        if (const auto knob = m_knobs.constFind(http.path);
            knob != m_knobs.constEnd() && knob->status && knob->skip == 0 && !knob->rejectOps)
            return applyKnob(http.path, noContent());
        // The handler has finished its work before the knob touches the answer, so a delayed or
        // cut answer still leaves its changes in the database.
        return applyKnob(http.path, match->handler(request));
    } catch (const ApiError& e) {
        // This catch has to stand before the general one: ApiError is a std::exception as well and
        // would otherwise end up as a 500.
        return applyKnob(http.path, errorAnswer(e.status, e.code, e.message, e.details));
    } catch (const std::exception& e) {
        // The text of the exception goes to the log and the client sees a general message. This
        // answer does not pass through the knobs.
        m_log(QStringLiteral("internal error on %1: %2").arg(http.path, QString::fromUtf8(e.what())));
        return errorAnswer(500, QStringLiteral("INTERNAL_ERROR"), QStringLiteral("Internal error"));
    }
}

// Every account starts with one profile, its default, named after the address until the
// first-profile page renames it.
void AccountServer::createFirstProfile(qint64 userId, const QString& email)
{
    static const QRegularExpression forbidden(QStringLiteral("[<>/\\\\|]"));
    QString name = email.section(QLatin1Char('@'), 0, 0).remove(forbidden).left(32).trimmed();
    if (name.isEmpty())
        name = QStringLiteral("Profile");
    // The id is 8 random bytes as 16 hexadecimal characters. The row is written without a sync
    // record, unlike changes made through the profile endpoints; the bootstrap answer reads the
    // profiles table directly.
    run("INSERT INTO profiles(id, user_id, name, avatar_key, pin_digest, is_default, position) VALUES(?, ?, ?, ?, "
        "NULL, 1, 0)",
        {QString::fromLatin1(randomBytes(8).toHex()), userId, name, QStringLiteral("profile_red")});
}

// --- Endpoints -------------------------------------------------------------------------------

void AccountServer::addRoutes()
{
    // Splits the pattern the same way dispatch splits the request path, which is what makes the
    // two comparable segment by segment. The flag says whether a valid session is required before
    // the handler runs.
    const auto add = [this](const char* method, const char* path, bool authorised, Handler handler) {
        m_routes.append(
            {method, QString::fromLatin1(path).mid(1).split(QLatin1Char('/')), authorised, std::move(handler)});
    };
    // The profile belongs to the session, not to the request, so a client gets this 409 until it
    // has called the select endpoint, and again after the selected profile is deleted.
    const auto needProfile = [](const Request& r) {
        if (r.profileId.isEmpty())
            throw ApiError(409, QStringLiteral("PROFILE_REQUIRED"), QStringLiteral("Select a profile first"));
    };
    // Asks for the account password on top of the session. The key is a parameter because the
    // endpoints name the field differently.
    const auto requirePassword = [this](const Request& r, const char* key) {
        if (!checkPassword(r.userId, text(r.body, key)))
            throw ApiError(403, QStringLiteral("INVALID_ACCOUNT_PASSWORD"), QStringLiteral("Wrong password"));
    };
    const auto validPassword = [](const QString& password) {
        // Counts code points, not UTF-16 units, so a character outside the basic plane counts as
        // one of the eight.
        if (password.toUcs4().size() < 8)
            throw ApiError(400, QStringLiteral("VALIDATION_ERROR"), QStringLiteral("Password too short"));
    };

    // Accounts and sessions.
    add("POST", "/v1/auth/register", false, [=, this](Request& r) {
        // The address is brought to one form, without outer spaces and in small letters. The
        // lookups elsewhere do the same, and the UNIQUE column compares exactly, so an address
        // stored in another form could not be found again.
        const QString email = text(r.body, "email").trimmed().toLower();
        if (!looksLikeEmail(email))
            throw ApiError(400, QStringLiteral("VALIDATION_ERROR"), QStringLiteral("Invalid email"));
        validPassword(text(r.body, "password"));
        if (!query("SELECT id FROM users WHERE email = ?", {email}).isEmpty())
            throw ApiError(409, QStringLiteral("CONFLICT"), QStringLiteral("An account already exists"));
        // A new salt per user makes equal passwords give different hashes.
        const QByteArray salt = randomBytes(16);
        // The user id is the rowid of this insert, so it has to be taken from this call, before
        // the profile and session inserts below move the last rowid on.
        const qint64 id =
            run("INSERT INTO users(email, salt, password_hash, created_at, legal_version) VALUES(?, ?, ?, ?, ?)",
                {email, salt, hashPassword(text(r.body, "password"), salt), nowText(), text(r.body, "legal_version")});
        createFirstProfile(id, email);
        newCode(email, QStringLiteral("email-verification"));
        return json(issueSession(id, text(r.body, "device_id").trimmed()), 201);
    });
    add("POST", "/v1/auth/login", false, [this](Request& r) {
        const QList<Row> users =
            query("SELECT id FROM users WHERE email = ?", {text(r.body, "email").trimmed().toLower()});
        // An unknown address and a wrong password are refused with the same words, so the answer
        // does not tell which of the two it was.
        if (users.isEmpty() ||
            !checkPassword(users[0].value(QStringLiteral("id")).toLongLong(), text(r.body, "password")))
            throw ApiError(401, QStringLiteral("UNAUTHENTICATED"), QStringLiteral("Invalid credentials"));
        return json(
            issueSession(users[0].value(QStringLiteral("id")).toLongLong(), text(r.body, "device_id").trimmed()));
    });
    add("POST", "/v1/auth/refresh", false, [this](Request& r) {
        // The access token may have expired by now, which is the usual reason to come here, so its
        // expiry is not looked at.
        const QString refresh = text(r.body, "refresh_token");
        const QList<Row> rows =
            refresh.isEmpty()
                ? QList<Row>()
                : query("SELECT id, user_id, device_id, profile_id FROM sessions WHERE refresh_digest = ?",
                        {digest(refresh)});
        if (rows.isEmpty())
            throw ApiError(401, QStringLiteral("UNAUTHENTICATED"), QStringLiteral("Invalid refresh token"));
        // The old pair is spent; the new one keeps the session's device and profile.
        run("DELETE FROM sessions WHERE id = ?", {rows[0].value(QStringLiteral("id"))});
        // A session without a device gives empty text here, and issueSession turns that back into
        // NULL.
        const QJsonObject answer = issueSession(rows[0].value(QStringLiteral("user_id")).toLongLong(),
                                                rows[0].value(QStringLiteral("device_id")).toString());
        // Finds the session issueSession has just inserted. Another insert between the two would
        // send the profile to the wrong row.
        run("UPDATE sessions SET profile_id = ? WHERE id = last_insert_rowid()",
            {rows[0].value(QStringLiteral("profile_id"))});
        return json(answer);
    });
    add("POST", "/v1/auth/logout", true, [this](Request& r) {
        // Ends the calling session alone; other devices of the account stay signed in.
        run("DELETE FROM sessions WHERE id = ?", {r.sessionId});
        return noContent();
    });

    // Device sign-in.
    add("POST", "/v1/auth/device/init", false, [this](Request& r) {
        // Two codes are made: a long one the device keeps and polls with, stored as a digest, and
        // a short one a person types on another screen, stored as it is.
        const QString deviceCode = randomToken();
        QString userCode;
        const QByteArray alphabet = "BCDFGHJKLMNPQRSTVWXZ";
        // The cast to quint8 keeps the index from being negative where char is signed: byte 203
        // gives 203 % 20 = 3, the letter F.
        for (const char byte : randomBytes(8))
            userCode += QLatin1Char(alphabet[quint8(byte) % alphabet.size()]);
        // Eight letters become two groups of four, as in "BCDF-GHJK". The hyphen is stored and
        // compared as part of the code.
        userCode.insert(4, QLatin1Char('-'));
        // The 600 seconds here and the "expires_in" sent below have to agree, or the client would
        // give up too early or poll too long.
        run("INSERT INTO device_codes(device_digest, user_code, status, device_id, device_name, expires)"
            " VALUES(?, ?, 'pending', ?, ?, ?)",
            {digest(deviceCode), userCode, text(r.body, "device_id"), text(r.body, "device_name"), nowSeconds() + 600});
        m_log(QStringLiteral("device sign-in code %1 (approve it at %2/device or with: approve %1 EMAIL)")
                  .arg(userCode, origin()));
        return json(
            {{QStringLiteral("device_code"), deviceCode},
             {QStringLiteral("user_code"), userCode},
             {QStringLiteral("verification_uri"), origin() + QStringLiteral("/device")},
             {QStringLiteral("verification_uri_complete"), origin() + QStringLiteral("/device?code=") + userCode},
             {QStringLiteral("interval"), m_options.devicePollSeconds},
             {QStringLiteral("expires_in"), 600}});
    });
    add("POST", "/v1/auth/device/poll", false, [this](Request& r) {
        // Answers a waiting device. Its state comes as a "status" in a normal 200 answer, so a
        // refusal or an expiry is not an HTTP error here.
        const QString key = digest(text(r.body, "device_code"));
        const QList<Row> rows = query("SELECT * FROM device_codes WHERE device_digest = ?", {key});
        const auto status = [](const char* s) { return json({{QStringLiteral("status"), QLatin1String(s)}}); };
        // A device code the table does not hold is reported as expired. That is also what a device
        // gets if it polls again after its sign-in was issued, since the row is then gone.
        if (rows.isEmpty() || rows[0].value(QStringLiteral("expires")).toLongLong() < nowSeconds())
            return status("expired_token");
        const Row& row = rows[0];
        const QString state = row.value(QStringLiteral("status")).toString();
        if (state == u"denied")
            return status("access_denied");
        if (state == u"approved") {
            // The row variable refers to the copy in memory, so the user and device can still be
            // read after the delete.
            run("DELETE FROM device_codes WHERE device_digest = ?", {key}); // one sign-in per code
            QJsonObject answer = issueSession(row.value(QStringLiteral("user_id")).toLongLong(),
                                              row.value(QStringLiteral("device_id")).toString());
            answer.insert(QStringLiteral("status"), QStringLiteral("approved"));
            return json(answer);
        }
        // Read from the copy fetched above, and so still the time of the previous poll after the
        // update below has stored the current one.
        const qint64 last = row.value(QStringLiteral("last_poll")).toLongLong();
        run("UPDATE device_codes SET last_poll = ? WHERE device_digest = ?", {nowSeconds(), key});
        // One second of tolerance allows for times cut to whole seconds. With an interval of 5, a
        // poll 3 seconds after the last gets "slow_down" and one after 4 seconds is accepted. The
        // first poll compares with 0 and is accepted.
        return status(nowSeconds() - last < m_options.devicePollSeconds - 1 ? "slow_down" : "authorization_pending");
    });

    // Password and e-mail codes. A reset is answered the same whether or not the account exists.
    add("POST", "/v1/auth/password/forgot", false, [this](Request& r) {
        const QString email = text(r.body, "email").trimmed().toLower();
        // The code is made for known addresses only, and the answer below is the same empty object
        // in both cases.
        if (!query("SELECT id FROM users WHERE email = ?", {email}).isEmpty())
            newCode(email, QStringLiteral("password-reset"));
        return json({});
    });
    add("POST", "/v1/auth/password/reset", false, [=, this](Request& r) {
        // The new password is checked before the code, because checkCode spends a right code: a
        // password that is too short would otherwise cost the person the code.
        validPassword(text(r.body, "new_password"));
        qint64 userId = 0;
        const FakeResponse checked = checkCode(text(r.body, "email").trimmed().toLower(),
                                               QStringLiteral("password-reset"), text(r.body, "code"), &userId);
        // Any refusal is passed on as it is, and userId is still 0 in that case.
        if (checked.status != 200)
            return checked;
        const QByteArray salt = randomBytes(16);
        run("UPDATE users SET salt = ?, password_hash = ? WHERE id = ?",
            {salt, hashPassword(text(r.body, "new_password"), salt), userId});
        // Ends every session of the account, so whoever was signed in with the old password has to
        // sign in again.
        run("DELETE FROM sessions WHERE user_id = ?", {userId});
        return json({});
    });
    add("POST", "/v1/auth/password/change", true, [=, this](Request& r) {
        // A wrong current password is refused as a failed sign-in would be; not with a 401,
        // which would only make the client refresh its good session.
        if (!checkPassword(r.userId, text(r.body, "current_password")))
            throw ApiError(403, QStringLiteral("UNAUTHENTICATED"), QStringLiteral("Wrong current password"));
        // Tested after the current password, so the length rule is reported just to someone who
        // knows it.
        validPassword(text(r.body, "new_password"));
        const QByteArray salt = randomBytes(16);
        run("UPDATE users SET salt = ?, password_hash = ? WHERE id = ?",
            {salt, hashPassword(text(r.body, "new_password"), salt), r.userId});
        // The session that made the change is spared and the others end, so the person stays
        // signed in on the device in hand.
        run("DELETE FROM sessions WHERE user_id = ? AND id != ?", {r.userId, r.sessionId});
        return json({});
    });
    add("POST", "/v1/auth/email-verification/send", true, [this](Request& r) {
        // The address is read from the signed-in account and not from the body, so a client cannot
        // ask for a code to another address. Sending again makes the earlier code invalid.
        newCode(userJson(r.userId).value(QStringLiteral("email")).toString(), QStringLiteral("email-verification"));
        return json({});
    });
    add("POST", "/v1/auth/email-verification/confirm", false, [this](Request& r) {
        qint64 userId = 0;
        // No session is needed, as the code itself identifies the request; the purpose is part of
        // the lookup, so a password reset code does not work here.
        const FakeResponse checked = checkCode(text(r.body, "email").trimmed().toLower(),
                                               QStringLiteral("email-verification"), text(r.body, "code"), &userId);
        if (checked.status != 200)
            return checked;
        run("UPDATE users SET email_verified = 1 WHERE id = ?", {userId});
        return json(userJson(userId));
    });
    add("POST", "/v1/auth/account/delete", true, [=, this](Request& r) {
        requirePassword(r, "password");
        // These tables have no foreign key to users, so they are emptied by name. Sessions and
        // profiles do have one and go with the users row through the cascade, the calling session
        // among them.
        for (const char* sql : {"DELETE FROM records WHERE user_id = ?", "DELETE FROM ops WHERE user_id = ?",
                                "DELETE FROM leases WHERE user_id = ?", "DELETE FROM devices WHERE user_id = ?",
                                "DELETE FROM simkl WHERE user_id = ?", "DELETE FROM users WHERE id = ?"})
            run(sql, {r.userId});
        return noContent();
    });

    // The account and its profiles.
    add("GET", "/v1/me/bootstrap", true, [this](Request& r) {
        // Gives a client what it needs right after signing in, before a profile is chosen: this
        // endpoint does not call needProfile.
        QJsonArray profiles;
        for (const Row& row : query("SELECT * FROM profiles WHERE user_id = ? ORDER BY position", {r.userId}))
            profiles.append(profileJson(row));
        const QList<Row> user = query("SELECT limit_one_device FROM users WHERE id = ?", {r.userId});
        // If the request named its device, dispatch has already written it to the table, so the
        // count includes it.
        const qint64 recent = query("SELECT COUNT(*) AS n FROM devices WHERE user_id = ?", {r.userId})
                                  .value(0)
                                  .value(QStringLiteral("n"))
                                  .toLongLong();
        return json({{QStringLiteral("user"), userJson(r.userId)},
                     {QStringLiteral("profiles"), profiles},
                     {QStringLiteral("account_settings"),
                      QJsonObject{{QStringLiteral("limit_playback_to_one_device_at_a_time"),
                                   user.value(0).value(QStringLiteral("limit_one_device")).toLongLong() != 0}}},
                     {QStringLiteral("sources"), recordsOf(r.userId, QString(), QStringLiteral("source"))},
                     {QStringLiteral("recent_device_count"), recent}});
    });
    add("PATCH", "/v1/me/account-settings", true, [this](Request& r) {
        // Has to be a real JSON bool. A missing field, 1 or "true" is refused, so that an
        // unreadable value does not silently switch the rule off.
        const QJsonValue value = r.body.value(QStringLiteral("limit_playback_to_one_device_at_a_time"));
        if (!value.isBool())
            throw ApiError(400, QStringLiteral("VALIDATION_ERROR"),
                           QStringLiteral("A true or false value is required"));
        run("UPDATE users SET limit_one_device = ? WHERE id = ?", {value.toBool() ? 1 : 0, r.userId});
        return json({{QStringLiteral("limit_playback_to_one_device_at_a_time"), value.toBool()}});
    });
    add("POST", "/v1/me/legal-acceptance", true, [](Request&) { return json({}); });

    const auto profileFields = [](const Request& r, bool creating) {
        // Shared by creating and editing. A new profile needs a name; an edit may leave it out,
        // but a name that is sent must have 1 to 40 characters after trimming.
        const QString name = text(r.body, "name").trimmed();
        if ((creating || r.body.contains(QStringLiteral("name"))) && (name.isEmpty() || name.size() > 40))
            throw ApiError(400, QStringLiteral("VALIDATION_ERROR"), QStringLiteral("Invalid profile name"));
        // An absent or empty PIN passes and means that none was given. An edit therefore cannot
        // take a PIN away; the remove-pin endpoint does that. The PIN stays text, so the zeros of
        // "0042" are kept.
        const QString pin = text(r.body, "pin").trimmed();
        static const QRegularExpression fourDigits(QStringLiteral("^\\d{4}$"));
        if (!pin.isEmpty() && !fourDigits.match(pin).hasMatch())
            throw ApiError(400, QStringLiteral("VALIDATION_ERROR"), QStringLiteral("A PIN has four digits"));
        return std::pair{name, pin};
    };
    const auto ownProfile = [this](const Request& r) {
        // The condition includes the user, so a profile of another account is answered with the
        // same 404 as one that does not exist. Handlers call this first, before they change
        // anything.
        const QList<Row> rows =
            query("SELECT * FROM profiles WHERE id = ? AND user_id = ?", {r.args.value(0), r.userId});
        if (rows.isEmpty())
            throw ApiError(404, QStringLiteral("NOT_FOUND"), QStringLiteral("No such profile"));
        return rows[0];
    };
    // Every profile change reaches the account's other devices as a change of kind "profile".
    const auto announceProfile = [this](const Request& r, const QString& id) {
        // Reads the row as it is now, so it has to be called after the write. A row that is gone
        // produces a deletion marker, which lets creating, editing and deleting share this one
        // function.
        const QList<Row> rows = query("SELECT * FROM profiles WHERE id = ?", {id});
        putRecord(r.userId, QString(), QStringLiteral("profile"), {{QStringLiteral("profile_id"), id}},
                  rows.isEmpty() ? QJsonValue() : QJsonValue(profileJson(rows[0])), rows.isEmpty(), r.deviceId, {});
    };
    add("POST", "/v1/me/profiles", true, [=, this](Request& r) {
        const auto [name, pin] = profileFields(r, true);
        const qint64 count = query("SELECT COUNT(*) AS n FROM profiles WHERE user_id = ?", {r.userId})
                                 .value(0)
                                 .value(QStringLiteral("n"))
                                 .toLongLong();
        // With five profiles present the sixth is refused.
        if (count >= kMaxProfiles)
            throw ApiError(409, QStringLiteral("CONFLICT"), QStringLiteral("An account has at most five profiles"));
        const QString id = QString::fromLatin1(randomBytes(8).toHex());
        const QString avatar = text(r.body, "avatar_key").trimmed();
        // The PIN is hashed together with the profile's id, so the same PIN gives a different
        // digest in another profile; the checks have to join them in the same order. If the
        // account has no profile left, the new one becomes the default.
        run("INSERT INTO profiles(id, user_id, name, avatar_key, pin_digest, is_default, position) VALUES(?, ?, ?, ?, "
            "?, ?, ?)",
            {id, r.userId, name, avatar.isEmpty() ? QStringLiteral("profile_red") : avatar,
             pin.isEmpty() ? QVariant() : QVariant(digest(id + pin)), count == 0 ? 1 : 0, count});
        announceProfile(r, id);
        return json(profileJson(query("SELECT * FROM profiles WHERE id = ?", {id})[0]), 201);
    });
    add("PATCH", "/v1/me/profiles/*", true, [=, this](Request& r) {
        const Row row = ownProfile(r);
        const auto [name, pin] = profileFields(r, false);
        const QString id = row.value(QStringLiteral("id")).toString();
        // Fields that are absent or empty leave their column alone, so a client can send just what
        // it changes.
        if (!name.isEmpty())
            run("UPDATE profiles SET name = ? WHERE id = ?", {name, id});
        if (!text(r.body, "avatar_key").trimmed().isEmpty())
            run("UPDATE profiles SET avatar_key = ? WHERE id = ?", {text(r.body, "avatar_key").trimmed(), id});
        if (!pin.isEmpty())
            run("UPDATE profiles SET pin_digest = ? WHERE id = ?", {digest(id + pin), id});
        announceProfile(r, id);
        // Read again, so the answer shows the stored row and not the one fetched before the
        // updates.
        return json(profileJson(query("SELECT * FROM profiles WHERE id = ?", {id})[0]));
    });
    add("DELETE", "/v1/me/profiles/*", true, [=, this](Request& r) {
        const Row row = ownProfile(r);
        const QString id = row.value(QStringLiteral("id")).toString();
        run("DELETE FROM profiles WHERE id = ?", {id});
        // Takes the favourites, progress, settings and other records of this profile. Account-wide
        // records have an empty profile id and are not touched.
        run("DELETE FROM records WHERE user_id = ? AND profile_id = ?", {r.userId, id});
        // The sessions column has no foreign key to profiles, so it is cleared by hand. Devices
        // that had this profile selected get PROFILE_REQUIRED at their next profile request.
        run("UPDATE sessions SET profile_id = NULL WHERE profile_id = ?", {id});
        announceProfile(r, id);
        return noContent();
    });
    add("POST", "/v1/me/profiles/*/select", true, [=, this](Request& r) {
        const Row row = ownProfile(r);
        const QString id = row.value(QStringLiteral("id")).toString();
        // The id goes before the PIN, as when the digest was stored. A profile without a PIN skips
        // the test, and a PIN sent for it is ignored.
        if (!row.value(QStringLiteral("pin_digest")).isNull() &&
            row.value(QStringLiteral("pin_digest")).toString() != digest(id + text(r.body, "pin").trimmed()))
            throw ApiError(403, QStringLiteral("INVALID_PIN"), QStringLiteral("Wrong PIN"));
        run("UPDATE profiles SET last_selected_at = ? WHERE id = ?", {nowText(), id});
        // The choice is kept on the session, where dispatch reads it for later requests with the
        // same token; the refresh handler carries it over to the new pair.
        run("UPDATE sessions SET profile_id = ? WHERE id = ?", {id, r.sessionId});
        return json(profileSnapshot(r.userId, id));
    });
    add("POST", "/v1/me/profiles/*/remove-pin", true, [=, this](Request& r) {
        const Row row = ownProfile(r);
        // The account password stands in for the PIN, so a person who has forgotten the PIN can
        // still remove it.
        requirePassword(r, "account_password");
        run("UPDATE profiles SET pin_digest = NULL WHERE id = ?", {row.value(QStringLiteral("id"))});
        announceProfile(r, row.value(QStringLiteral("id")).toString());
        return json(profileJson(query("SELECT * FROM profiles WHERE id = ?", {row.value(QStringLiteral("id"))})[0]));
    });
    add("GET", "/v1/profile/bootstrap", true, [=, this](Request& r) {
        needProfile(r);
        return json(profileSnapshot(r.userId, r.profileId));
    });
    for (const auto& [path, kind] :
         {std::pair{"/v1/profile/favorites", "favorite"}, std::pair{"/v1/profile/progress", "progress"}}) {
        // Turned into a string of its own here so that the handler, which captures by value and
        // outlives this loop, holds a copy.
        const QString kindName = QLatin1String(kind);
        add("GET", path, true, [=, this](Request& r) {
            needProfile(r);
            const QJsonArray all = recordsOf(r.userId, r.profileId, kindName);
            // A missing or unreadable limit parses as 0 and is raised to 1; 2000 is cut to 500.
            // Clients have to send a limit to get larger pages.
            const int limit = std::clamp(r.http.query.queryItemValue(QStringLiteral("limit")).toInt(), 1, 500);
            // This cursor is a position in the list, unlike the sync cursor, which is a sequence
            // number. Negative and unreadable values start at 0.
            const int start =
                std::max(0, r.http.query.queryItemValue(QStringLiteral("cursor"), QUrl::FullyDecoded).toInt());
            QJsonArray items;
            for (qsizetype i = start; i < std::min<qsizetype>(all.size(), start + limit); ++i)
                items.append(all[i]);
            QJsonObject page{{QStringLiteral("items"), items}};
            // With 250 entries, cursor 100 and limit 100, entries 100 to 199 go out with "200" as
            // the next cursor. From 200 on, 50 are left, 300 is not below 250, and no cursor is
            // sent.
            if (start + limit < all.size())
                page.insert(QStringLiteral("next_cursor"), QString::number(start + limit));
            return json(page);
        });
    }
    add("GET", "/v1/profile/settings", true, [=, this](Request& r) {
        needProfile(r);
        return json(profileSnapshot(r.userId, r.profileId).value(QStringLiteral("settings")).toObject());
    });
    add("PATCH", "/v1/profile/settings", true, [=, this](Request& r) {
        needProfile(r);
        // Each field is written as its own record. Fields that are not in the body keep their
        // values, and two devices that change different settings do not overwrite each other.
        for (auto it = r.body.begin(); it != r.body.end(); ++it)
            putRecord(r.userId, r.profileId, QStringLiteral("setting"), {{QStringLiteral("field_key"), it.key()}},
                      QJsonObject{{QStringLiteral("field_key"), it.key()}, {QStringLiteral("value"), it.value()}},
                      false, r.deviceId);
        return json(profileSnapshot(r.userId, r.profileId).value(QStringLiteral("settings")).toObject());
    });

    // Playback leases: one device at a time when the account or the source asks for it.
    add("POST", "/v1/playback/lease/start", true, [this](Request& r) {
        const QString source = text(r.body, "source_id").trimmed();
        // An empty result gives a default row, in which the rule reads as off.
        const bool accountRule = query("SELECT limit_one_device FROM users WHERE id = ?", {r.userId})
                                     .value(0)
                                     .value(QStringLiteral("limit_one_device"))
                                     .toLongLong() != 0;
        // The rule may also come from the source being played: it holds if the account's record
        // for this source has the flag set to true.
        bool sourceRule = false;
        for (const QJsonValue& record : recordsOf(r.userId, QString(), QStringLiteral("source")))
            sourceRule |= record.toObject().value(QStringLiteral("source_id")).toString() == source &&
                          record.toObject().value(QStringLiteral("enforce_single_device_playback")).toBool();
        // Leases that are neither stopped nor expired and belong to another device. IFNULL is
        // needed because comparing NULL with "!=" yields NULL and would hide a lease without a
        // device. The left joins keep a lease in the result even if its device or profile row is
        // missing.
        const QList<Row> others =
            query("SELECT leases.device_id, leases.profile_id, devices.label, profiles.name FROM leases"
                  " LEFT JOIN devices ON devices.user_id = leases.user_id AND devices.device_id = leases.device_id"
                  " LEFT JOIN profiles ON profiles.id = leases.profile_id"
                  " WHERE leases.user_id = ? AND leases.stopped = 0 AND leases.expires >= ? AND"
                  " IFNULL(leases.device_id, '') != ?",
                  {r.userId, nowSeconds(), r.deviceId});
        if ((accountRule || sourceRule) && !others.isEmpty()) {
            const Row& holder = others[0];
            // The label is what the client sent as its name; if it is empty, the device id is
            // shown in its place.
            const QString device = holder.value(QStringLiteral("label")).toString();
            throw ApiError(
                409, QStringLiteral("PLAYBACK_CONFLICT"), QStringLiteral("Playing on another device"),
                QJsonObject{{QStringLiteral("device"),
                             device.isEmpty() ? holder.value(QStringLiteral("device_id")).toString() : device},
                            {QStringLiteral("profile"), holder.value(QStringLiteral("name")).toString()}});
        }
        // A device holds one lease: a new start replaces its earlier one.
        run("UPDATE leases SET stopped = 1 WHERE user_id = ? AND IFNULL(device_id, '') = ?", {r.userId, r.deviceId});
        const QString id = QString::fromLatin1(randomBytes(12).toHex());
        // A player that stops without saying so blocks others for at most this long, as the lease
        // then runs out unless a heartbeat extends it.
        const qint64 expires = nowSeconds() + m_options.leaseSeconds;
        run("INSERT INTO leases(id, user_id, device_id, profile_id, source_id, expires) VALUES(?, ?, ?, ?, ?, ?)",
            {id, r.userId, r.deviceId, r.profileId, source, expires});
        return json(
            {{QStringLiteral("lease_id"), id},
             {QStringLiteral("playback_kind"), text(r.body, "playback_kind")},
             {QStringLiteral("source_id"), source.isEmpty() ? QJsonValue() : QJsonValue(source)},
             {QStringLiteral("expires_at"), QDateTime::fromSecsSinceEpoch(expires, Qt::UTC).toString(Qt::ISODate)}});
    });
    for (const char* action : {"heartbeat", "stop"}) {
        // Both endpoints find the lease the same way and differ in the last step, so one body
        // serves them and this flag, captured by value, picks the step.
        const bool stop = QByteArray(action) == "stop";
        add("POST", stop ? "/v1/playback/lease/*/stop" : "/v1/playback/lease/*/heartbeat", true, [=, this](Request& r) {
            // A lease that has run out or was stopped cannot be revived: its heartbeat gets 404
            // and the player has to start a new one. That is also how a device learns that a later
            // start of its own replaced the lease.
            const QList<Row> rows =
                query("SELECT id FROM leases WHERE id = ? AND user_id = ? AND stopped = 0 AND expires >= ?",
                      {r.args.value(0), r.userId, nowSeconds()});
            if (rows.isEmpty())
                throw ApiError(404, QStringLiteral("NOT_FOUND"), QStringLiteral("No such lease"));
            if (stop)
                run("UPDATE leases SET stopped = 1 WHERE id = ?", {r.args.value(0)});
            else
                run("UPDATE leases SET expires = ? WHERE id = ?",
                    {nowSeconds() + m_options.leaseSeconds, r.args.value(0)});
            return json({});
        });
    }

    // Sync: per-profile and account-wide records in one global sequence.
    const auto changeJson = [](const Row& row) {
        // Turns a record row into the form sync clients read. An empty profile id is shown as
        // scope "account", a deletion marker has null as its data, and origin_device is null if
        // the write named no device.
        const QString data = row.value(QStringLiteral("data")).toString();
        return QJsonObject{
            {QStringLiteral("kind"), row.value(QStringLiteral("kind")).toString()},
            {QStringLiteral("identity"), parseObject(row.value(QStringLiteral("identity")))},
            {QStringLiteral("seq"), row.value(QStringLiteral("seq")).toLongLong()},
            {QStringLiteral("scope"), row.value(QStringLiteral("profile_id")).toString().isEmpty()
                                          ? QStringLiteral("account")
                                          : QStringLiteral("profile")},
            {QStringLiteral("deleted"), row.value(QStringLiteral("deleted")).toLongLong() != 0},
            {QStringLiteral("updated_at"), row.value(QStringLiteral("updated_at")).toString()},
            {QStringLiteral("data"), data.isEmpty() ? QJsonValue() : QJsonValue(parseObject(data))},
            {QStringLiteral("origin_device"), row.value(QStringLiteral("origin_device")).isNull()
                                                  ? QJsonValue()
                                                  : row.value(QStringLiteral("origin_device")).toString()}};
    };
    // Serves both sync lists. "changes" includes deletion markers and may ask the client to start
    // over; "snapshot" lists live records and does neither.
    const auto syncPage = [=, this](Request& r, bool snapshot) {
        needProfile(r);
        const QString cursorText = r.http.query.queryItemValue(QStringLiteral("cursor"), QUrl::FullyDecoded);
        bool numeric = true;
        // No cursor means from the start, and numeric stays true for it. Text that is not a number
        // sets numeric to false and reads as 0, so a snapshot with such a cursor simply begins at
        // the start.
        const qint64 cursor = cursorText.isEmpty() ? 0 : cursorText.toLongLong(&numeric);
        const int limit = std::clamp(r.http.query.queryItemValue(QStringLiteral("limit")).toInt(), 1, 500);
        QStringList kinds = r.http.query.queryItemValue(QStringLiteral("kinds"), QUrl::FullyDecoded)
                                .split(QLatin1Char(','), Qt::SkipEmptyParts);
        if (kinds.isEmpty())
            kinds = kKinds;
        // The highest number over all accounts, since they share one sequence. Gaps in the numbers
        // that a single account sees are therefore normal.
        const qint64 top =
            query("SELECT IFNULL(MAX(seq), 0) AS top FROM records").value(0).value(QStringLiteral("top")).toLongLong();
        // A cursor this server never gave (or one past its end) asks for a fresh snapshot.
        if (!snapshot && (!numeric || cursor < 0 || cursor > top))
            return json({{QStringLiteral("cursor"), QJsonValue()},
                         {QStringLiteral("has_more"), false},
                         {QStringLiteral("reset"), true},
                         {QStringLiteral("changes"), QJsonArray()}});
        QJsonArray list;
        qint64 last = cursor;
        bool more = false;
        // The kinds asked for and the page's end are chosen in SQL: a page reads its own rows only.
        QString sql = QStringLiteral("SELECT * FROM records WHERE user_id = ? AND (profile_id = '' OR profile_id = ?)"
                                     " AND seq > ?");
        // The values have to follow the question marks of the finished statement: user, profile,
        // cursor, then the kinds, then the limit.
        QVariantList values{r.userId, r.profileId, cursor};
        if (snapshot)
            sql += QStringLiteral(" AND deleted = 0");
        QStringList marks;
        // The statement's text grows by placeholders alone; the names of the kinds, which come
        // from the request, are bound as values.
        for (const QString& kind : kinds) {
            marks << QStringLiteral("?");
            values << kind;
        }
        sql += QStringLiteral(" AND kind IN (") + marks.join(QStringLiteral(", ")) +
               QStringLiteral(") ORDER BY seq LIMIT ?");
        // One row more than the page holds shows whether there is more without a count. With limit
        // 2 and rows 4, 9 and 15, the page has 4 and 9, and 15 just sets has_more, so the cursor
        // is "9". Without row 15 the cursor moves to the top, say "40", past the numbers of other
        // accounts.
        values << limit + 1;
        for (const Row& row : query(sql.toUtf8().constData(), values)) {
            if (!kinds.contains(row.value(QStringLiteral("kind")).toString()) ||
                (snapshot && row.value(QStringLiteral("deleted")).toLongLong()))
                continue;
            if (list.size() == limit) {
                more = true;
                break;
            }
            list.append(changeJson(row));
            // Follows the last row that was sent, not the extra one, so the next page begins with
            // the row held back here.
            last = row.value(QStringLiteral("seq")).toLongLong();
        }
        // The last page of either list leaves the client at the head of the sequence.
        return json({{QStringLiteral("cursor"), QString::number(more ? last : std::max(last, top))},
                     {QStringLiteral("has_more"), more},
                     {QStringLiteral("reset"), false},
                     {snapshot ? QStringLiteral("items") : QStringLiteral("changes"), list}});
    };
    add("GET", "/v1/sync/changes", true, [=](Request& r) { return syncPage(r, false); });
    add("GET", "/v1/sync/snapshot", true, [=](Request& r) { return syncPage(r, true); });
    add("POST", "/v1/sync/mutations", true, [=, this](Request& r) {
        needProfile(r);
        // Measured on the raw body and tested before the first op, so a request that is too large
        // changes nothing and can be split and sent again.
        if (r.http.body.size() > m_options.maxMutationBytes)
            throw ApiError(413, QStringLiteral("PAYLOAD_TOO_LARGE"), QStringLiteral("Too many ops in one request"));
        QJsonArray results;
        // The ops are handled one by one in the order sent, each with its own result, so one that
        // is rejected does not stop those after it.
        for (const QJsonValue& value : r.body.value(QStringLiteral("ops")).toArray()) {
            const QJsonObject op = value.toObject();
            const QString opId = text(op, "op_id");
            // Without an id there is nothing to report a result under or to recognise a resend by,
            // so the op is passed over.
            if (opId.isEmpty())
                continue;
            // A resent op gets the answer it got the first time.
            const QList<Row> seen = query("SELECT result FROM ops WHERE user_id = ? AND op_id = ?", {r.userId, opId});
            if (!seen.isEmpty()) {
                // The stored answer is returned and the write is not repeated, which makes it
                // harmless for a client to resend a batch after it lost the reply.
                results.append(parseObject(seen[0].value(QStringLiteral("result"))));
                continue;
            }
            const QString kind = text(op, "kind");
            const QJsonObject identity = op.value(QStringLiteral("identity")).toObject();
            const QString action = text(op, "action");
            QJsonObject result{{QStringLiteral("op_id"), opId}};
            const QJsonValue data = op.value(QStringLiteral("data"));
            // A scripted refusal is not saved in the ops table, so the same op is judged normally
            // once the knob is cleared. Ops that already have an answer are not affected by it.
            if (m_knobs.value(r.http.path).rejectOps) {
                results.append(QJsonObject{{QStringLiteral("op_id"), opId},
                                           {QStringLiteral("status"), QStringLiteral("rejected")},
                                           {QStringLiteral("reason"), QStringLiteral("scripted refusal")}});
                continue;
            }
            // An op needs a known kind, an identity with at least one entry that is not null, an
            // action of "put" or "delete", and data that is either absent or an object; an
            // explicit null is refused.
            if (!kKinds.contains(kind) || identityKey(identity).isEmpty() ||
                (action != u"put" && action != u"delete") || (!data.isUndefined() && !data.isObject())) {
                result.insert(QStringLiteral("status"), QStringLiteral("rejected"));
                result.insert(QStringLiteral("reason"), QStringLiteral("invalid op"));
            } else {
                // Has to follow the same rule as in putRecord, or the stored record would not be
                // found and an older write could replace a newer one.
                const QString scope = kAccountKinds.contains(kind) ? QString() : r.profileId;
                const QList<Row> current =
                    query("SELECT * FROM records WHERE user_id = ? AND profile_id = ? AND kind = ?"
                          " AND identity_key = ?",
                          {r.userId, scope, kind, identityKey(identity)});
                // The time the write was made on its device, so an old offline write loses to a
                // newer one that reached the server first.
                QString incoming = text(op, "created_at");
                if (incoming.isEmpty())
                    incoming = data.toObject().value(QStringLiteral("updated_at")).toString();
                const QString storedText =
                    current.isEmpty() ? QString() : current[0].value(QStringLiteral("updated_at")).toString();
                const QDateTime incomingTime = QDateTime::fromString(incoming, Qt::ISODateWithMs);
                const QDateTime storedTime = QDateTime::fromString(storedText, Qt::ISODateWithMs);
                // The stored record wins only if it is strictly newer. Stored at 10:05, a write
                // made at 10:00 is superseded, while one made at 10:05 or later is applied. If
                // either time is missing or unreadable, the incoming write is applied.
                if (incomingTime.isValid() && storedTime.isValid() && storedTime > incomingTime) {
                    // A newer write from elsewhere wins; the client adopts it.
                    const QString stored = current[0].value(QStringLiteral("data")).toString();
                    result.insert(QStringLiteral("status"), QStringLiteral("superseded"));
                    result.insert(QStringLiteral("seq"), current[0].value(QStringLiteral("seq")).toLongLong());
                    // If the newer write was a deletion, no data is sent along with the status.
                    if (!stored.isEmpty() && !current[0].value(QStringLiteral("deleted")).toLongLong()) {
                        QJsonObject newer = parseObject(stored);
                        newer.insert(QStringLiteral("updated_at"), storedText);
                        result.insert(QStringLiteral("data"), newer);
                    }
                } else {
                    // The time is passed on only if it could be parsed. Otherwise putRecord gets
                    // empty text and finds a time by its own rules.
                    const qint64 seq = putRecord(r.userId, r.profileId, kind, identity, data, action == u"delete",
                                                 r.deviceId, incomingTime.isValid() ? incoming : QString());
                    result.insert(QStringLiteral("status"), QStringLiteral("applied"));
                    result.insert(QStringLiteral("seq"), seq);
                }
            }
            // Rejected and superseded results are kept as well as applied ones, so an id has one
            // answer for good; a client that corrects an op has to send it under a new id.
            run("INSERT INTO ops(user_id, op_id, result) VALUES(?, ?, ?)", {r.userId, opId, compact(result)});
            results.append(result);
        }
        // Read after the last op, so the number covers the writes just made.
        const qint64 top =
            query("SELECT IFNULL(MAX(seq), 0) AS top FROM records").value(0).value(QStringLiteral("top")).toLongLong();
        return json({{QStringLiteral("results"), results}, {QStringLiteral("cursor"), QString::number(top)}});
    });
    // Server-sent events: each open stream waits for the account's next change, then says so.
    add("GET", "/v1/sync/events", true, [this](Request& r) {
        // The number of bumps this account has had since the object was created; a stream opened
        // now waits for the bump that ends this round.
        const int round = m_eventRound.value(r.userId);
        const QPair<qint64, QString> device{r.userId, r.deviceId};
        const auto waited = m_eventWaited.constFind(device);
        // Detects changes that came while the device had no stream open. A device that waited at
        // round 3 and was woken comes back at round 4, which is normal; at round 5 one bump went
        // by unseen. A device that sends no id is not tracked.
        const bool missed = !r.deviceId.isEmpty() && waited != m_eventWaited.constEnd() && round > *waited + 1;
        // After a miss the previous round is noted, so the device gets one immediate event and its
        // next stream waits. In the example 4 is stored, and at round 5 the test 5 > 4 + 1 no
        // longer holds.
        if (!r.deviceId.isEmpty())
            m_eventWaited.insert(device, missed ? round - 1 : round);
        // A line that starts with a colon is a comment in server-sent events: the client sees that
        // the stream is open, but no event is raised.
        FakeResponse response = FakeResponse::text(": ready\n\n").withContentType("text/event-stream");
        // The body is written before the wait, so the event names the number expected for the next
        // record, one above the current top.
        const qint64 next =
            query("SELECT IFNULL(MAX(seq), 0) AS top FROM records").value(0).value(QStringLiteral("top")).toLongLong() +
            1;
        response.body += "data: {\"type\":\"bump\",\"seq\":" + QByteArray::number(next) + ",\"scope\":\"account\"}\n\n";
        response.noLength = true;
        // Sent without a stall, so the event reaches the client at once.
        if (missed)
            return response;
        // 9 is the length of ": ready" with its two line ends, so the stall falls between that
        // line and the event. If the text changes, the number has to change with it. The gate's
        // name has to match the one bump releases.
        return response.withStall(9, "events-" + QByteArray::number(r.userId) + '-' + QByteArray::number(round));
    });
    add("GET", "/v1/sync/devices", true, [this](Request& r) {
        QJsonArray devices;
        for (const Row& row : query("SELECT * FROM devices WHERE user_id = ? ORDER BY last_seen_at DESC", {r.userId})) {
            // Parsed back from the text dispatch stored. A device counts as online if its last
            // authorised request was less than 120 seconds ago.
            const QDateTime seen =
                QDateTime::fromString(row.value(QStringLiteral("last_seen_at")).toString(), Qt::ISODateWithMs);
            devices.append(QJsonObject{
                {QStringLiteral("device_id"), row.value(QStringLiteral("device_id")).toString()},
                {QStringLiteral("label"), row.value(QStringLiteral("label")).toString()},
                {QStringLiteral("platform"), row.value(QStringLiteral("platform")).toString()},
                {QStringLiteral("surface"), QStringLiteral("desktop")},
                {QStringLiteral("first_seen_at"), row.value(QStringLiteral("first_seen_at")).toString()},
                {QStringLiteral("last_seen_at"), row.value(QStringLiteral("last_seen_at")).toString()},
                {QStringLiteral("online"), seen.secsTo(QDateTime::currentDateTimeUtc()) < 120},
                {QStringLiteral("current"), row.value(QStringLiteral("device_id")).toString() == r.deviceId}});
        }
        return json({{QStringLiteral("devices"), devices}});
    });

    // The linked service: the server holds the link; its PIN is approved with "simkl CODE".
    const auto simklConnection = [this](qint64 userId) {
        // Without a row, or while a code is still waiting, the answer is just "connected": false;
        // the other fields appear once the link exists.
        const QList<Row> rows = query("SELECT * FROM simkl WHERE user_id = ?", {userId});
        const bool connected = !rows.isEmpty() && rows[0].value(QStringLiteral("connected")).toLongLong();
        QJsonObject answer{{QStringLiteral("connected"), connected}};
        if (connected) {
            answer.insert(QStringLiteral("user_name"),
                          userJson(userId).value(QStringLiteral("email")).toString().section(QLatin1Char('@'), 0, 0));
            answer.insert(QStringLiteral("features"), parseObject(rows[0].value(QStringLiteral("features"))));
            answer.insert(QStringLiteral("account_type"), QStringLiteral("free"));
        }
        return answer;
    };
    add("GET", "/v1/simkl/connection", true, [=](Request& r) { return json(simklConnection(r.userId)); });
    add("POST", "/v1/simkl/pin/start", true, [this](Request& r) {
        const QString code = sixDigits();
        // An account has one row, so asking for a new code replaces the old code and also ends an
        // existing link. The chosen features are not part of the update and stay.
        run("INSERT INTO simkl(user_id, user_code, connected) VALUES(?, ?, 0) ON CONFLICT(user_id) DO UPDATE SET"
            " user_code = excluded.user_code, connected = 0",
            {r.userId, code});
        m_log(QStringLiteral("linked-service code %1 (link it with: simkl %1)").arg(code));
        return json({{QStringLiteral("user_code"), code},
                     {QStringLiteral("verification_url"), origin() + QStringLiteral("/simkl")},
                     {QStringLiteral("expires_in"), 900},
                     {QStringLiteral("interval"), 5}});
    });
    add("POST", "/v1/simkl/pin/poll", true, [=, this](Request& r) {
        const QList<Row> rows = query("SELECT user_code FROM simkl WHERE user_id = ?", {r.userId});
        // The code in the body must be the account's current one. After a refusal the column is
        // NULL and after a new start it is different, so an app that polls with the old code gets
        // this error.
        if (rows.isEmpty() || rows[0].value(QStringLiteral("user_code")).toString() != text(r.body, "user_code"))
            throw ApiError(400, QStringLiteral("INVALID_CODE"), QStringLiteral("Unknown code"));
        return json(simklConnection(r.userId));
    });
    add("PATCH", "/v1/simkl/settings", true, [this](Request& r) {
        // Replaces the stored features as a whole and does not merge them. Without a row there is
        // nothing to update, and the answer is the same.
        run("UPDATE simkl SET features = ? WHERE user_id = ?",
            {compact(r.body.value(QStringLiteral("features"))), r.userId});
        return json({});
    });
    add("DELETE", "/v1/simkl/disconnect", true, [this](Request& r) {
        // Removes the features along with the link. The announcement that follows names this
        // device as the origin.
        run("DELETE FROM simkl WHERE user_id = ?", {r.userId});
        announceSimkl(r.userId, false, r.deviceId);
        return noContent();
    });
    add("POST", "/v1/simkl/sync/preview", true, [this](Request& r) {
        // The number is that of the live progress records of the session's profile.
        return json(
            {{QStringLiteral("ostrel_completed"), recordsOf(r.userId, r.profileId, QStringLiteral("progress")).size()},
             {QStringLiteral("simkl_completed"), 0}});
    });
    add("POST", "/v1/simkl/sync/export", true, [this](Request& r) {
        return json({{QStringLiteral("count"), recordsOf(r.userId, r.profileId, QStringLiteral("progress")).size()}});
    });
    add("POST", "/v1/simkl/sync/import", true, [](Request&) { return json({{QStringLiteral("count"), 0}}); });
    add("POST", "/v1/simkl/sync/check", true, [](Request&) {
        return json({{QStringLiteral("imported"), 0}, {QStringLiteral("skipped"), 0}});
    });
    add("POST", "/v1/simkl/scrobble/pause", true, [](Request&) { return json({}); });

    // The page a person approves a device code on.
    add("GET", "/device", false, [](Request& r) {
        // The code comes from the address of the page and is put inside an attribute, so it is
        // escaped: a quote in it would otherwise end the value and let the rest be read as markup.
        const QString code = r.http.query.queryItemValue(QStringLiteral("code")).toHtmlEscaped();
        return FakeResponse::text(
                   ("<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>Approve a device</title>"
                    "</head><body><h1>Approve a device</h1><form method=\"post\" action=\"/device\">"
                    "<label>Code <input name=\"user_code\" value=\"" +
                    code +
                    "\"></label><label>Email <input name=\"email\"></label><label>Password <input "
                    "name=\"password\" type=\"password\"></label><button>Approve</button></form></body></html>")
                       .toUtf8())
            .withContentType("text/html; charset=utf-8");
    });
    // The makers' legal documents, in the language asked for ("lang=fr" or English).
    const auto legalPage = [](const char* titleEn, const char* titleFr) {
        // Returns a handler for one document. The titles are captured as pointers, which holds
        // because they are string literals and last as long as the program.
        return [titleEn, titleFr](Request& r) {
            // Any other value, and a missing one, gives the English text.
            const bool french = r.http.query.queryItemValue(QStringLiteral("lang")) == u"fr";
            const QString title = QString::fromUtf8(french ? titleFr : titleEn);
            const QString body =
                french ? QStringLiteral(
                             "<p>Ce document local tient la place du texte publié par les auteurs.</p>"
                             "<h2>1. Objet</h2><p>Ostrel lit les sources que tu ajoutes toi-même.</p>"
                             "<ul><li>Aucun contenu n’est hébergé.</li><li>Tes données restent les tiennes.</li></ul>")
                       : QStringLiteral("<p>This local document stands in for the text the makers publish.</p>"
                                        "<h2>1. Purpose</h2><p>Ostrel plays the sources you add yourself.</p>"
                                        "<ul><li>No content is hosted.</li><li>Your data stays yours.</li></ul>");
            return FakeResponse::text(("<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>" + title +
                                       "</title><style>h1{color:red}</style></head><body><h1>" + title + "</h1>" +
                                       body + "</body></html>")
                                          .toUtf8())
                .withContentType("text/html; charset=utf-8");
        };
    };
    // The trailing slash is part of the pattern, so the path without it is not matched.
    add("GET", "/terms/", false, legalPage("Terms of use", "Conditions d’utilisation"));
    add("GET", "/privacy/", false, legalPage("Privacy policy", "Politique de confidentialité"));
    add("GET", "/legal-notice/", false, legalPage("Legal notice", "Mentions légales"));

    // The linked service's own page, where a person enters the code the app shows and allows or
    // refuses the link (a refused code is no longer known, so the app's next poll is told so).
    add("GET", "/simkl", false, [](Request&) {
        return FakeResponse::text("<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>Link an app</title>"
                                  "</head><body><h1>Link an app</h1><form method=\"post\" action=\"/simkl\">"
                                  "<label>Code <input name=\"user_code\"></label>"
                                  "<button name=\"action\" value=\"allow\">Allow</button>"
                                  "<button name=\"action\" value=\"deny\">Deny</button></form></body></html>")
            .withContentType("text/html; charset=utf-8");
    });
    add("POST", "/simkl", false, [this](Request& r) {
        // In a form a plus stands for a space, and it has to be replaced before percent decoding:
        // "a+b%2Bc" becomes "a b+c", while the other order would lose the real plus. The body is
        // copied because replace changes it in place.
        QByteArray form = r.http.body;
        const QUrlQuery fields(QString::fromUtf8(form.replace('+', ' ')));
        const QString code = QUrl::fromPercentEncoding(fields.queryItemValue(QStringLiteral("user_code")).toUtf8());
        // Any action other than "deny" counts as allowing, including a form sent without one.
        const bool allow = fields.queryItemValue(QStringLiteral("action")) != u"deny";
        const bool ok = allow ? approveSimkl(code) : refuseSimkl(code);
        // Both steps fail if the code is unknown or already linked, and the page then comes with a
        // 404.
        return FakeResponse::text(!ok     ? "<!DOCTYPE html><p>Unknown code.</p>"
                                  : allow ? "<!DOCTYPE html><p>The app is linked.</p>"
                                          : "<!DOCTYPE html><p>The link was refused.</p>",
                                  ok ? 200 : 404)
            .withContentType("text/html; charset=utf-8");
    });
    add("POST", "/device", false, [this](Request& r) {
        // Decoded as on the page for the linked service: plus signs first, then the percent signs
        // field by field.
        QByteArray form = r.http.body;
        const QUrlQuery fields(QString::fromUtf8(form.replace('+', ' ')));
        const QString email =
            QUrl::fromPercentEncoding(fields.queryItemValue(QStringLiteral("email")).toUtf8()).trimmed().toLower();
        const QString password = QUrl::fromPercentEncoding(fields.queryItemValue(QStringLiteral("password")).toUtf8());
        const QList<Row> users = query("SELECT id FROM users WHERE email = ?", {email});
        // The order of the conditions matters: approveDevice changes the code's state and runs
        // only after the password was found right, so a wrong password leaves the code pending.
        // The page does not say which of the three was wrong.
        const bool ok =
            !users.isEmpty() && checkPassword(users[0].value(QStringLiteral("id")).toLongLong(), password) &&
            approveDevice(QUrl::fromPercentEncoding(fields.queryItemValue(QStringLiteral("user_code")).toUtf8()),
                          email);
        return FakeResponse::text(ok ? "<!DOCTYPE html><p>The device is signed in.</p>"
                                     : "<!DOCTYPE html><p>Wrong code, email or password.</p>",
                                  ok ? 200 : 403)
            .withContentType("text/html; charset=utf-8");
    });
}

} // namespace ostrel::tools
