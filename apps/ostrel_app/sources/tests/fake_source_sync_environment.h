// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include "sources/background_source_sync.h"
#include "sources/source_modules.h"

#include <QStringList>

#include <functional>
#include <map>
#include <optional>
#include <utility>
#include <vector>

namespace ostrel::test {

// The sync controller's environment over plain members a test sets and reads: records in a map,
// what the controller tells in lists, the playbacks as values.
class FakeSourceSyncEnvironment final : public SourceSyncEnvironment {
public:
    // The arguments of one purgeForChange call, kept so that a test can check them after the
    // controller has moved on.
    struct PurgeForChange {
        QString id;
        bool active = false;
        Millis delay{0};
    };

    // Answers with a copy, so what the controller changes in it reaches the map through a save and
    // not before.
    QCoro::Task<std::optional<SourceRecord>> findRecord(QString id) override
    {
        const auto it = records.find(id);
        co_return it == records.end() ? std::nullopt : std::optional<SourceRecord>(it->second);
    }
    // Hands the record back unchanged: tests put the password straight into configValues.
    QCoro::Task<SourceRecord> readSecrets(SourceRecord record) override { co_return std::move(record); }
    QCoro::Task<void> saveSourceStatusAndRefresh(SourceRecord record) override
    {
        // Every save is listed, even one for a record that is gone, so a test can tell that
        // nothing was written from the size of this list.
        saved.push_back(record);
        // Updates records that still exist and adds none, so a late save cannot bring back a
        // source a test has erased.
        if (records.count(record.id))
            records[record.id] = record;
        co_return;
    }
    std::shared_ptr<SourceModule> moduleFor(const SourceRecord& record) override
    {
        return moduleForSourceRecord(modules, record);
    }
    QCoro::Task<bool> sourceHasIndexEntries(QString) override { co_return hasEntries; }
    // Passed as const, the member is copied into the task and not moved from, so a second call
    // answers the same text.
    QCoro::Task<QString> userAgent() override { co_return std::as_const(agent); }
    QCoro::Task<QString> databaseDirectory() override { co_return std::as_const(directory); }
    QCoro::Task<IndexJobResult> runJob(IndexJobRequest request, IndexProgressSink progress) override
    {
        // An empty std::function throws when called, hence the check. The job's task is returned
        // as it is, so its result and its exceptions reach the controller directly.
        if (job)
            return job(std::move(request), std::move(progress));
        return finishedJob();
    }
    void catalogsRevised() override { ++revisions; }
    void purgeForChange(const QString& id, bool active, Millis delay) override
    {
        purgedForChange.push_back({id, active, delay});
    }
    void purgeRemoved(const QString& id) override { purgedRemoved.append(id); }
    void refreshGuide(const QString& id) override { guideRefreshes.append(id); }

    void reportError(const QString& code, const QString&, const QString&) override { reported.append(code); }
    void showErrorNotice(const QString& code, const SourceRecord&) override { errorNotices.append(code); }
    void usageEvent(const QString&, const QString& name, qint64 value) override
    {
        // Name and value in one string, for example "xtream=5", so a test compares both at once.
        events.append(name + QLatin1Char('=') + QString::number(value));
    }
    void addNotice(const BackgroundTaskNotice& notice) override
    {
        // Key and label joined by a bar, for example "sync:catalog:x1|Indexing Panel".
        shownTasks.append(notice.key + QLatin1Char('|') + notice.label);
    }
    void removeNotice(const QString& key) override { removedTasks.append(key); }
    QString noticeLabel(const QString& sourceName) override { return QStringLiteral("Indexing ") + sourceName; }
    // Keeps the size of the map at each change, which is enough to see a source come (1) and go
    // (0).
    void progressChanged(const IndexProgressMap& progress) override { progressSizes.append(int(progress.size())); }
    void blocksChanged(const SourceSyncBlocks& blocks) override { publishedBlocks = blocks; }

    QSet<QString> playingHere() override { return here; }
    QCoro::Task<QList<ActivePlayback>> activePlaybacks() override
    {
        // Counted before the answer, so a question that is never answered counts too.
        ++remoteAsks;
        if (remoteAnswer)
            return remoteAnswer();
        // The list goes in by value and lives in the coroutine, so a test may change remote
        // afterwards without touching an answer already on its way.
        return remoteValue(remote);
    }

    // Records
    std::map<QString, SourceRecord> records;
    std::vector<SourceRecord> saved;
    SourceModulesByKind modules = sourceModulesByKindOf(buildIptvSourceModules(nullptr));
    bool hasEntries = false;
    QString agent = QStringLiteral("UA/1");
    QString directory = QStringLiteral("/tmp/none");
    // Runs each index job; without one, every job ends at once with no rows.
    std::function<QCoro::Task<IndexJobResult>(IndexJobRequest, IndexProgressSink)> job;
    int revisions = 0;
    std::vector<PurgeForChange> purgedForChange;
    QStringList purgedRemoved;
    QStringList guideRefreshes;

    // Notices
    QStringList reported, errorNotices, events, shownTasks, removedTasks;
    QList<int> progressSizes;
    // Has no value until the controller publishes for the first time, which keeps "never told"
    // apart from "told there are none".
    std::optional<SourceSyncBlocks> publishedBlocks;

    // Playback
    QSet<QString> here;
    QList<ActivePlayback> remote;
    // Answers in place of `remote` (a server that never answers, one that fails).
    std::function<QCoro::Task<QList<ActivePlayback>>()> remoteAnswer;
    int remoteAsks = 0;

private:
    static QCoro::Task<IndexJobResult> finishedJob() { co_return IndexJobResult{}; }
    static QCoro::Task<QList<ActivePlayback>> remoteValue(QList<ActivePlayback> value) { co_return std::move(value); }
};

} // namespace ostrel::test
