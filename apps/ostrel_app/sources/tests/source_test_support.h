// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include "clock/fake_clock.h"
#include "core/log.h"
#include "preferences/preferences.h"
#include "secure_store/memory_secure_store.h"
#include "sources/source_records_store.h"
#include "support/log_capture.h"
#include "support/ready_task.h"
#include "support/recording_reporter.h"
#include "support/temp_dir.h"
#include "support/test_gate.h"
#include "support/wait_for.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

namespace ostrel::test {

// A keychain whose writes wait until the test lets them through, one at a time.
class GatedSecureStore : public SecureStore {
public:
    // Reads skip the gate, so a test can look at what is stored while a write is still held.
    QCoro::Task<SecureReadResult> read(QString service, QString key) override
    {
        co_return co_await m_inner.read(std::move(service), std::move(key));
    }
    QCoro::Task<SecureWriteResult> write(QString service, QString key, QString value) override
    {
        // The wait comes before the inner store is touched, so a held write has no effect yet: a
        // read made meanwhile still finds the old value.
        co_await m_gate.wait();
        co_return co_await m_inner.write(std::move(service), std::move(key), std::move(value));
    }
    // Removal isn't held either, so it can overtake a write that is waiting at the gate.
    QCoro::Task<SecureWriteResult> remove(QString service, QString key) override
    {
        co_return co_await m_inner.remove(std::move(service), std::move(key));
    }

    // Lets a test wait until a write has arrived at the gate before it releases one.
    int waiting() const { return m_gate.waiting(); }
    void releaseOne() { m_gate.releaseOldest(); }
    void open() { m_gate.open(); }

private:
    MemorySecureStore m_inner;
    TestGate m_gate;
};

// A keychain that counts the reads of source secrets it passes on to the one it wraps.
class RecordingSecureStore : public SecureStore {
public:
    explicit RecordingSecureStore(std::shared_ptr<SecureStore> inner)
        : m_inner(std::move(inner))
    {
    }
    QCoro::Task<SecureReadResult> read(QString service, QString key) override
    {
        // Must run before the call below, which moves both strings away. The key is noted whether
        // or not the read then finds a value, and reads for other services aren't counted.
        if (service == kSourceSecretService)
            readKeys.append(key);
        co_return co_await m_inner->read(std::move(service), std::move(key));
    }
    QCoro::Task<SecureWriteResult> write(QString service, QString key, QString value) override
    {
        co_return co_await m_inner->write(std::move(service), std::move(key), std::move(value));
    }
    QCoro::Task<SecureWriteResult> remove(QString service, QString key) override
    {
        co_return co_await m_inner->remove(std::move(service), std::move(key));
    }

    // Keys in the order of the calls, repeats included, so a second read of the same secret shows
    // up.
    QStringList readKeys;

private:
    std::shared_ptr<SecureStore> m_inner;
};

// Preferences in a private folder, a fake clock, the ops a store queues, what it reports, and
// the signed-in account the store sees (none: the guest).
class SourceStoreHarness {
public:
    SourceStoreHarness()
        : scheduler(clock)
        , preferences(std::make_unique<Preferences>(dir.file("preferences.json"), scheduler, clock))
    {
    }

    // The store refers to this harness's preferences, reporter and clock, and its callbacks
    // capture the harness, so the harness must outlive it. The account is read at each call, so a
    // test can sign in or out by changing accountId after the store is made. Without a queue the
    // callback is left empty.
    SourceRecordsStore store(bool withQueue = true, std::shared_ptr<SourceSecretKeeper> secrets = {})
    {
        SourceAccountIdProvider accountProvider = [this] { return test::readyValue(accountId); };
        SyncOpQueueCallback queue;
        if (withQueue) {
            queue = [this](SyncOp op) {
                // Queued ops are collected here in order and reported as done at once; nothing is
                // sent.
                ops.push_back(std::move(op));
                return test::readyDone();
            };
        }
        SourceDeviceIdProvider deviceProvider = []() -> QCoro::Task<std::optional<QString>> {
            co_return QStringLiteral("ostrel-device");
        };
        return SourceRecordsStore(*preferences, reporter, std::move(accountProvider), std::move(queue),
                                  std::move(deviceProvider), std::move(secrets), clock);
    }

    // Writes the text as given, without checking it, so a test can also store a malformed value.
    void storeText(const QString& key, const QByteArray& json) { preferences->setText(key, QString::fromUtf8(json)); }
    QJsonArray storedList(const QString& key) const
    {
        // A missing key, or text that isn't a JSON array, gives an empty array, so this can't tell
        // "nothing stored" from "an empty list stored".
        return QJsonDocument::fromJson(preferences->readText(key).value_or(QString()).toUtf8()).array();
    }
    QByteArray fileText()
    {
        // Pending changes are written out first, since the text is read from the file and not from
        // memory. A file that can't be opened gives empty bytes.
        preferences->flush();
        QFile file(preferences->filePath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // The order of these members matters. Preferences is built from the folder, the scheduler and
    // the clock, so they are declared before it; they are also destroyed after it.
    TempDir dir;
    FakeClock clock;
    FakeScheduler scheduler;
    std::unique_ptr<Preferences> preferences;
    RecordingReporter reporter;
    std::optional<QString> accountId;
    std::vector<SyncOp> ops;
};

// Makes an active M3U source. An empty name falls back to the id, and the list's address ends in
// the id, so records with different ids differ in their settings too.
inline SourceRecord sourceRecord(const QString& id, const QString& name = {}, qint64 sortOrder = 0,
                                 SyncState state = SyncState::synced)
{
    SourceRecord record;
    record.id = id;
    record.name = name.isEmpty() ? id : name;
    record.sortOrder = sortOrder;
    record.syncState = state;
    record.isActive = true;
    record.configValues = {{QStringLiteral("m3uUrl"), QStringLiteral("http://lists.example/") + id}};
    return record;
}

inline QStringList idsOf(const SourceRecordList& records)
{
    QStringList ids;
    for (const SourceRecord& record : records)
        ids.append(record.id);
    return ids;
}

inline QStringList idsOf(const QJsonArray& items)
{
    QStringList ids;
    // An item without a text "id" adds an empty string, so the result keeps the length and order
    // of the array.
    for (const QJsonValue& item : items)
        ids.append(item.toObject().value(QStringLiteral("id")).toString());
    return ids;
}

// Joins the records' own JSON by hand into the array text that storeText can write: no records
// give "[]", two give "[a,b]" with one comma between them.
inline QByteArray listText(const SourceRecordList& records)
{
    QByteArray text("[");
    for (qsizetype i = 0; i < records.size(); ++i) {
        if (i > 0)
            text += ',';
        text += sourceRecordToJson(records[i]).toJson();
    }
    return text + ']';
}

} // namespace ostrel::test
