// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

// moc cannot parse the standard <concepts> header that clock.h pulls in; it needs none of it.
#ifndef Q_MOC_RUN
#include "clock/clock.h"
#endif

#include <QJsonValue>
#include <QObject>
#include <QString>
#include <QStringList>

#include <map>
#include <optional>
#include <stdexcept>
#include <variant>

namespace ostrel {

// The preferences file could not be written; the values stay in memory.
class PreferencesError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A typed key-value store kept in one JSON file (mode 0600, replaced atomically).
//
// Reads are synchronous and served from memory. A write is visible to reads at once and
// reaches the disk within kWriteDelay (writes in between are coalesced), when flush() returns,
// when the application is about to quit, or when the store is destroyed. Each value keeps its
// type: a getter of another type answers absent. A damaged or unreadable file found at opening
// is renamed aside with a timestamp and the store starts empty; if it cannot be moved, it is
// left untouched and changes stay in memory. A file whose frame reads but some of whose values
// do not (bytes that are not UTF-8, nesting too deep) keeps the other values: a copy of it is
// kept aside under the same kind of name and it is written back without them.
//
// Lives on one thread (the UI thread); its timer runs on the given scheduler.
class Preferences : public QObject {
    Q_OBJECT

public:
    static constexpr Millis kWriteDelay{200};
    // Between attempts while writes fail (a read-only file, a full disk).
    static constexpr Millis kRetryDelay{30'000};

    explicit Preferences(const QString& filePath, Scheduler& scheduler = Scheduler::system(),
                         Clock& clock = Clock::system(), QObject* parent = nullptr);
    ~Preferences() override;

    QString filePath() const { return m_path; }
    // Where a damaged file found at opening was moved, or copied when some of its values were
    // kept; empty when none was.
    QString movedAsidePath() const { return m_movedAsidePath; }

    std::optional<QString> readText(const QString& key) const;
    std::optional<bool> readBool(const QString& key) const;
    std::optional<qint64> readInteger(const QString& key) const;
    std::optional<double> readDouble(const QString& key) const;
    std::optional<QStringList> readTextList(const QString& key) const;
    bool contains(const QString& key) const;
    // Stored keys beginning with prefix (all keys for an empty one), in ascending order.
    QStringList keys(const QString& prefix = {}) const;

    // Setters throw std::invalid_argument for an empty key; setDouble also for NaN or infinity,
    // which the file cannot hold.
    void setText(const QString& key, const QString& value);
    void setBool(const QString& key, bool value);
    void setInteger(const QString& key, qint64 value);
    void setDouble(const QString& key, double value);
    void setTextList(const QString& key, const QStringList& value);
    void remove(const QString& key);
    void clear();

    // Writes pending changes now. Throws PreferencesError when they cannot be written; they
    // stay pending and are tried again on the next write.
    void flush();
    bool hasUnsavedChanges() const { return m_dirty; }

signals:
    // A key's value was set to something new, or the key was removed.
    void changed(const QString& key);

private:
    // The last alternative keeps, as found, an entry this build cannot read, so that writing
    // the file back does not lose it.
    using Value = std::variant<QString, bool, qint64, double, QStringList, QJsonValue>;

    template <typename T> std::optional<T> read(const QString& key) const;
    void store(const QString& key, Value value);
    void markDirty();
    void scheduleWrite(std::chrono::milliseconds delay);
    void timedWrite();
    void load();
    QString asidePath() const;
    void keepAfterUnreadableValues(const QByteArray& bytes, const QStringList& unreadable);
    void moveAside(const QString& problem);
    void writeFile();

    QString m_path;
    Scheduler& m_scheduler;
    Clock& m_clock;
    std::map<QString, Value> m_values;
    TimerHandle m_writeTimer;
    QString m_movedAsidePath;
    QString m_blockedReason;
    bool m_dirty = false;
    bool m_writeFailing = false;
};

} // namespace ostrel
