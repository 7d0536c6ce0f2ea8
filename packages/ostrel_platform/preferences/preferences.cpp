// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "preferences/preferences.h"

#include "folders/folders.h"

#include <QByteArrayView>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QSaveFile>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>
#include <vector>

namespace ostrel {

Q_LOGGING_CATEGORY(lcPreferences, "ostrel.preferences")

namespace {

// File layout: {"format": 1, "values": {"<key>": {"<type>": <value>}, ...}}. The type tag keeps
// integers and doubles apart, which plain JSON numbers do not.
constexpr int kFormat = 1;
const QString kFormatKey = QStringLiteral("format");
const QString kValuesKey = QStringLiteral("values");
const QString kText = QStringLiteral("text");
const QString kBool = QStringLiteral("bool");
const QString kInteger = QStringLiteral("integer");
const QString kDouble = QStringLiteral("double");
const QString kTextList = QStringLiteral("textList");

void requireKey(const QString& key)
{
    if (key.isEmpty())
        throw std::invalid_argument("a preference key must not be empty");
}

template <typename Variant> Variant decodeEntry(const QJsonValue& entry)
{
    const QJsonObject object = entry.toObject();
    if (!entry.isObject() || object.size() != 1)
        return Variant(entry);
    const QString type = object.begin().key();
    const QJsonValue value = object.begin().value();
    if (type == kText && value.isString())
        return Variant(value.toString());
    if (type == kBool && value.isBool())
        return Variant(value.toBool());
    if (type == kInteger && value.isDouble() && value.toVariant().typeId() == QMetaType::LongLong)
        return Variant(qint64(value.toInteger()));
    if (type == kDouble && value.isDouble())
        return Variant(value.toDouble());
    if (type == kTextList && value.isArray()) {
        QStringList list;
        for (const QJsonValue& item : value.toArray()) {
            if (!item.isString())
                return Variant(entry);
            list.append(item.toString());
        }
        return Variant(list);
    }
    return Variant(entry);
}

struct Encoder {
    QJsonValue operator()(const QString& v) const { return QJsonObject{{kText, v}}; }
    QJsonValue operator()(bool v) const { return QJsonObject{{kBool, v}}; }
    QJsonValue operator()(qint64 v) const { return QJsonObject{{kInteger, v}}; }
    QJsonValue operator()(double v) const { return QJsonObject{{kDouble, v}}; }
    QJsonValue operator()(const QStringList& v) const
    {
        return QJsonObject{{kTextList, QJsonArray::fromStringList(v)}};
    }
    QJsonValue operator()(const QJsonValue& kept) const { return kept; }
};

QString systemError(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

// A file left readable by others (an older build, a copy) is closed now rather than at the
// next change.
void closeToOthers(const QString& path)
{
    const QByteArray native = QFile::encodeName(path);
    struct stat info { };
    if (::stat(native.constData(), &info) == 0 && (info.st_mode & 077) != 0)
        ::chmod(native.constData(), 0600);
}

// One member of an object as written: its key and value, each still JSON text.
struct RawMember {
    QByteArrayView key;
    QByteArrayView value;
};

// Walks the file's objects member by member without reading the values, so that one value the
// JSON reader refuses (bytes that are not UTF-8, nesting past its depth limit) costs that value
// alone. Nesting is followed with a stack, not by recursion: any depth costs no call stack.
class MemberScanner {
public:
    explicit MemberScanner(QByteArrayView text)
        : m_text(text)
    {
    }

    // The members of the object that begins at `at`, and where it ends; none when it does not
    // scan as an object.
    std::optional<std::vector<RawMember>> objectAt(qsizetype at, qsizetype* end) const
    {
        qsizetype i = skipSpace(at);
        if (!isAt(i, '{'))
            return std::nullopt;
        std::vector<RawMember> members;
        i = skipSpace(i + 1);
        if (isAt(i, '}')) {
            *end = i + 1;
            return members;
        }
        while (true) {
            if (!isAt(i, '"'))
                return std::nullopt;
            const qsizetype keyEnd = stringEnd(i);
            if (keyEnd < 0)
                return std::nullopt;
            const qsizetype colon = skipSpace(keyEnd);
            if (!isAt(colon, ':'))
                return std::nullopt;
            const qsizetype valueStart = skipSpace(colon + 1);
            const qsizetype valueEnd = this->valueEnd(valueStart);
            if (valueEnd < 0)
                return std::nullopt;
            members.push_back({m_text.sliced(i, keyEnd - i), m_text.sliced(valueStart, valueEnd - valueStart)});
            i = skipSpace(valueEnd);
            if (isAt(i, '}')) {
                *end = i + 1;
                return members;
            }
            if (!isAt(i, ','))
                return std::nullopt;
            i = skipSpace(i + 1);
        }
    }

    qsizetype skipSpace(qsizetype at) const
    {
        while (at < m_text.size() &&
               (m_text[at] == ' ' || m_text[at] == '\t' || m_text[at] == '\n' || m_text[at] == '\r'))
            ++at;
        return at;
    }

private:
    bool isAt(qsizetype at, char c) const { return at < m_text.size() && m_text[at] == c; }

    // Just past the string that begins at `at`, or -1 when it is not closed.
    qsizetype stringEnd(qsizetype at) const
    {
        for (qsizetype i = at + 1; i < m_text.size(); ++i) {
            if (m_text[i] == '\\')
                ++i;
            else if (m_text[i] == '"')
                return i + 1;
        }
        return -1;
    }

    // Just past the value that begins at `at`, or -1 when it is not closed or its brackets do
    // not pair.
    qsizetype valueEnd(qsizetype at) const
    {
        if (at >= m_text.size())
            return -1;
        const char first = m_text[at];
        if (first == '"')
            return stringEnd(at);
        if (first != '{' && first != '[') {
            qsizetype i = at;
            while (i < m_text.size() && !QByteArrayView(",}] \t\n\r").contains(m_text[i]))
                ++i;
            return i > at ? i : -1;
        }
        std::vector<char> open;
        for (qsizetype i = at; i < m_text.size(); ++i) {
            const char c = m_text[i];
            if (c == '"') {
                i = stringEnd(i);
                if (i < 0)
                    return -1;
                --i;
            } else if (c == '{' || c == '[') {
                open.push_back(c == '{' ? '}' : ']');
            } else if (c == '}' || c == ']') {
                if (open.back() != c)
                    return -1;
                open.pop_back();
                if (open.empty())
                    return i + 1;
            }
        }
        return -1;
    }

    QByteArrayView m_text;
};

// One JSON value on its own; none when the reader refuses it.
std::optional<QJsonValue> readValue(QByteArrayView text)
{
    QByteArray wrapped;
    wrapped.reserve(text.size() + 2);
    wrapped.append('[').append(text).append(']');
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(wrapped, &error);
    if (error.error != QJsonParseError::NoError || document.array().size() != 1)
        return std::nullopt;
    return document.array().first();
}

// The values of a file of our format whose whole text the JSON reader refused, read one by
// one; the keys of those that could not be read go to `unreadable` (an unreadable key as
// written). None when the file's frame itself is broken: not an object of our format, cut
// short, or followed by more text.
template <typename Variant>
std::optional<std::map<QString, Variant>> salvageValues(const QByteArray& bytes, QStringList* unreadable)
{
    const MemberScanner scanner(bytes);
    qsizetype rootEnd = 0;
    const std::optional<std::vector<RawMember>> root = scanner.objectAt(0, &rootEnd);
    if (!root || scanner.skipSpace(rootEnd) != bytes.size())
        return std::nullopt;
    std::optional<qint64> format;
    std::optional<std::vector<RawMember>> values;
    for (const RawMember& member : *root) {
        const std::optional<QJsonValue> key = readValue(member.key);
        if (!key)
            continue;
        if (key->toString() == kFormatKey) {
            const std::optional<QJsonValue> value = readValue(member.value);
            format = value ? value->toInteger(-1) : -1;
        } else if (key->toString() == kValuesKey) {
            qsizetype valuesEnd = 0;
            values = scanner.objectAt(member.value.data() - bytes.constData(), &valuesEnd);
            if (!values)
                return std::nullopt;
        }
    }
    if (format != kFormat || !values)
        return std::nullopt;
    std::map<QString, Variant> read;
    for (const RawMember& member : *values) {
        const std::optional<QJsonValue> key = readValue(member.key);
        const std::optional<QJsonValue> value = key ? readValue(member.value) : std::nullopt;
        if (!value) {
            unreadable->append(key ? key->toString() : QString::fromUtf8(member.key));
            continue;
        }
        read.insert_or_assign(key->toString(), decodeEntry<Variant>(*value));
    }
    return read;
}

} // namespace

Preferences::Preferences(const QString& filePath, Scheduler& scheduler, Clock& clock, QObject* parent)
    : QObject(parent)
    , m_path(QFileInfo(filePath).absoluteFilePath())
    , m_scheduler(scheduler)
    , m_clock(clock)
{
    load();
    // An instance kept past the event loop (or never destroyed) still saves what it holds.
    if (auto* app = QCoreApplication::instance())
        connect(app, &QCoreApplication::aboutToQuit, this, [this] {
            try {
                flush();
            } catch (const PreferencesError& error) {
                qCWarning(lcPreferences, "%s", error.what());
            }
        });
}

Preferences::~Preferences()
{
    m_writeTimer.cancel();
    if (!m_dirty)
        return;
    try {
        writeFile();
    } catch (const PreferencesError& error) {
        qCWarning(lcPreferences, "unsaved preferences lost at exit: %s", error.what());
    }
}

template <typename T> std::optional<T> Preferences::read(const QString& key) const
{
    const auto found = m_values.find(key);
    if (found == m_values.end())
        return std::nullopt;
    if (const T* value = std::get_if<T>(&found->second))
        return *value;
    return std::nullopt;
}

std::optional<QString> Preferences::readText(const QString& key) const { return read<QString>(key); }
std::optional<bool> Preferences::readBool(const QString& key) const { return read<bool>(key); }
std::optional<qint64> Preferences::readInteger(const QString& key) const { return read<qint64>(key); }
std::optional<double> Preferences::readDouble(const QString& key) const { return read<double>(key); }
std::optional<QStringList> Preferences::readTextList(const QString& key) const { return read<QStringList>(key); }

bool Preferences::contains(const QString& key) const { return m_values.count(key) != 0; }

QStringList Preferences::keys(const QString& prefix) const
{
    QStringList result;
    for (auto it = m_values.lower_bound(prefix); it != m_values.end() && it->first.startsWith(prefix); ++it)
        result.append(it->first);
    return result;
}

void Preferences::setText(const QString& key, const QString& value) { store(key, Value(value)); }
void Preferences::setBool(const QString& key, bool value) { store(key, Value(value)); }
void Preferences::setInteger(const QString& key, qint64 value) { store(key, Value(value)); }
void Preferences::setTextList(const QString& key, const QStringList& value) { store(key, Value(value)); }

void Preferences::setDouble(const QString& key, double value)
{
    if (!std::isfinite(value))
        throw std::invalid_argument("a preference double must be finite");
    store(key, Value(value));
}

void Preferences::store(const QString& key, Value value)
{
    requireKey(key);
    auto found = m_values.find(key);
    if (found != m_values.end()) {
        if (found->second == value)
            return;
        found->second = std::move(value);
    } else {
        m_values.emplace(key, std::move(value));
    }
    markDirty();
    emit changed(key);
}

void Preferences::remove(const QString& key)
{
    if (m_values.erase(key) == 0)
        return;
    markDirty();
    emit changed(key);
}

void Preferences::clear()
{
    if (m_values.empty())
        return;
    const QStringList removed = keys();
    m_values.clear();
    markDirty();
    for (const QString& key : removed)
        emit changed(key);
}

void Preferences::markDirty()
{
    m_dirty = true;
    // The first unsaved change starts the timer; later ones ride along, so a steady stream of
    // writes still reaches the disk every kWriteDelay.
    if (m_writeTimer.isActive())
        return;
    scheduleWrite(kWriteDelay);
}

void Preferences::scheduleWrite(std::chrono::milliseconds delay)
{
    m_writeTimer = m_scheduler.singleShot(delay, [this] { timedWrite(); });
}

void Preferences::timedWrite()
{
    try {
        writeFile();
    } catch (const PreferencesError& error) {
        // A file made read-only (or a full disk) fails every write the same way: say it once,
        // keep the changes and try again, so they reach the disk once it is writable.
        if (!m_writeFailing)
            qCWarning(lcPreferences, "%s; changes are kept and saving is tried again every %lld s", error.what(),
                      qlonglong(std::chrono::duration_cast<std::chrono::seconds>(kRetryDelay).count()));
        m_writeFailing = true;
        if (m_dirty && m_blockedReason.isEmpty())
            scheduleWrite(kRetryDelay);
    }
}

void Preferences::flush()
{
    m_writeTimer.cancel();
    if (m_dirty)
        writeFile();
}

void Preferences::writeFile()
{
    if (!m_blockedReason.isEmpty())
        throw PreferencesError(m_blockedReason.toStdString());

    QJsonObject values;
    for (const auto& [key, value] : m_values)
        values.insert(key, std::visit(Encoder{}, value));
    const QByteArray bytes =
        QJsonDocument(QJsonObject{{kFormatKey, kFormat}, {kValuesKey, values}}).toJson(QJsonDocument::Indented);

    const QString folder = QFileInfo(m_path).absolutePath();
    if (!QFileInfo(folder).isDir()) {
        try {
            Folders::makePrivate(folder);
        } catch (const FoldersError& error) {
            throw PreferencesError(QStringLiteral("cannot create the preferences folder %1: %2")
                                       .arg(folder, QString::fromStdString(error.what()))
                                       .toStdString());
        }
    }

    QSaveFile file(m_path);
    if (!file.open(QIODevice::WriteOnly))
        throw PreferencesError(
            QStringLiteral("cannot write preferences file %1: %2").arg(m_path, file.errorString()).toStdString());
    // Restrict the new file before any value is in it; QSaveFile would copy a looser mode.
    if (::fchmod(file.handle(), 0600) != 0) {
        const int error = errno;
        file.cancelWriting();
        throw PreferencesError(
            QStringLiteral("cannot restrict preferences file %1: %2").arg(m_path, systemError(error)).toStdString());
    }
    if (file.write(bytes) != bytes.size() || !file.commit())
        throw PreferencesError(
            QStringLiteral("cannot write preferences file %1: %2").arg(m_path, file.errorString()).toStdString());
    m_dirty = false;
    m_writeFailing = false;
}

void Preferences::load()
{
    if (!QFileInfo::exists(m_path))
        return;

    QString problem;
    QFile file(m_path);
    QByteArray bytes;
    if (!file.open(QIODevice::ReadOnly)) {
        problem = QStringLiteral("cannot be read (%1)").arg(file.errorString());
    } else {
        bytes = file.readAll();
        if (file.error() != QFileDevice::NoError)
            problem = QStringLiteral("cannot be read (%1)").arg(file.errorString());
        file.close();
    }

    if (problem.isEmpty()) {
        QJsonParseError parseError{};
        const QJsonDocument document = QJsonDocument::fromJson(bytes, &parseError);
        const QJsonObject root = document.object();
        if (parseError.error != QJsonParseError::NoError) {
            QStringList unreadable;
            if (std::optional<std::map<QString, Value>> salvaged = salvageValues<Value>(bytes, &unreadable)) {
                m_values = std::move(*salvaged);
                closeToOthers(m_path);
                keepAfterUnreadableValues(bytes, unreadable);
                return;
            }
            problem = QStringLiteral("is not valid JSON (%1 at offset %2)")
                          .arg(parseError.errorString())
                          .arg(parseError.offset);
        } else if (!document.isObject() || root.value(kFormatKey).toInteger(-1) != kFormat ||
                   !root.value(kValuesKey).isObject())
            problem = QStringLiteral("is not a preferences file of format %1").arg(kFormat);
        else {
            const QJsonObject values = root.value(kValuesKey).toObject();
            for (auto it = values.begin(); it != values.end(); ++it)
                m_values.emplace(it.key(), decodeEntry<Value>(it.value()));
            closeToOthers(m_path);
            return;
        }
    }
    moveAside(problem);
}

QString Preferences::asidePath() const
{
    const QString stamp =
        QDateTime::fromMSecsSinceEpoch(m_clock.nowMicros() / 1000, Qt::UTC).toString(QStringLiteral("yyyyMMdd-HHmmss"));
    const QString base = m_path + QStringLiteral(".damaged-") + stamp;
    QString target = base;
    for (int n = 2; QFileInfo::exists(target) || QFileInfo(target).isSymLink(); ++n)
        target = base + QLatin1Char('-') + QString::number(n);
    return target;
}

void Preferences::keepAfterUnreadableValues(const QByteArray& bytes, const QStringList& unreadable)
{
    constexpr qsizetype kNamedKeys = 5;
    QString which = unreadable.mid(0, kNamedKeys).join(QStringLiteral(", "));
    if (unreadable.size() > kNamedKeys)
        which += QStringLiteral(", ...");
    const QString problem =
        QStringLiteral("holds %1 value(s) that cannot be read (%2)").arg(unreadable.size()).arg(which);
    // The file stays where it is until the other values replace it, so a crash in between
    // loses nothing; the copy keeps what could not be read. Owner-only from its first byte:
    // it may hold fallback secrets.
    const QString target = asidePath();
    QFile copy(target);
    if (!copy.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFile::ReadOwner | QFile::WriteOwner) ||
        copy.write(bytes) != bytes.size() || !copy.flush()) {
        const QString reason = copy.errorString();
        copy.close();
        QFile::remove(target);
        qCWarning(lcPreferences, "preferences file %s %s; no copy could be kept (%s), the other values are kept",
                  qUtf8Printable(m_path), qUtf8Printable(problem), qUtf8Printable(reason));
        return;
    }
    copy.close();
    m_movedAsidePath = target;
    qCWarning(lcPreferences, "preferences file %s %s; copied to %s, the other values are kept", qUtf8Printable(m_path),
              qUtf8Printable(problem), qUtf8Printable(target));
    markDirty();
}

void Preferences::moveAside(const QString& problem)
{
    const QString target = asidePath();
    if (std::rename(QFile::encodeName(m_path).constData(), QFile::encodeName(target).constData()) == 0) {
        // It may hold fallback secrets, whatever mode the damaged file had.
        ::chmod(QFile::encodeName(target).constData(), 0600);
        m_movedAsidePath = target;
        qCWarning(lcPreferences, "preferences file %s %s; moved to %s, starting with empty preferences",
                  qUtf8Printable(m_path), qUtf8Printable(problem), qUtf8Printable(target));
        return;
    }
    const int error = errno;
    m_blockedReason =
        QStringLiteral("preferences file %1 %2 and could not be moved aside (%3); it is left as it is and "
                       "changes are kept in memory only")
            .arg(m_path, problem, systemError(error));
    qCWarning(lcPreferences, "%s", qUtf8Printable(m_blockedReason));
}

} // namespace ostrel
