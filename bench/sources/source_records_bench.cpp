// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

// Times the upsert of one source into stored lists of 250 and 500 sources (panels and
// playlists, their passwords and credential-bearing addresses kept in an in-memory keychain), as
// the app stores them in its preferences file, and prints the median beside its target.
//   ostrel_source_records_bench
#include "bench_report.h"
#include "bench_wait.h"
#include "preferences/preferences.h"
#include "secure_store/memory_secure_store.h"
#include "sources/source_records_store.h"
#include "support/recording_reporter.h"
#include "support/temp_dir.h"

#include <QCoreApplication>

#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

using namespace ostrel;
using namespace ostrel::bench;
using namespace ostrel::test;

namespace {

// Fills a preferences file in a temporary directory with made-up sources, then hands changed
// records back to the store one at a time and times each call on its own. sourceNumber() depends
// on nothing but the index, so a run can rebuild a stored record, rename it and upsert it under
// the same id. guestAccount() answers with no account and dropOp() discards its argument, so
// neither adds real work to a sample.
constexpr double kTargetMs = 10.0;
// An odd number of runs has one middle sample: the 21st of 41 once sorted.
constexpr int kRuns = 41;

QCoro::Task<std::optional<QString>> guestAccount() { co_return std::nullopt; }

QCoro::Task<void> dropOp(SyncOp) { co_return; }

SourceRecord sourceNumber(int i)
{
    SourceRecord record;
    record.id = QStringLiteral("src_%1").arg(i);
    record.name = QStringLiteral("Source number %1").arg(i);
    // Indexes 0, 3 and 6 are inactive while the type follows even and odd, so both types occur in
    // both states.
    record.isActive = i % 3 != 0;
    record.sortOrder = i;
    record.health = QStringLiteral("healthy");
    record.lastValidatedAt = QStringLiteral("2026-12-30T10:00:00.000Z");
    record.lastIndexedAt = QStringLiteral("2026-12-31T08:30:00.000Z");
    record.indexState = SourceIndexState::ready;
    record.channelCount = 12000 + i;
    record.lastIndexMovieCount = 4000 + i;
    record.lastIndexSeriesCount = 900 + i;
    record.updatedAt = QStringLiteral("2026-12-29T18:00:00.000Z");
    if (i % 2 == 0) {
        record.type = SourceKind::xtream();
        record.configValues = {{QStringLiteral("baseUrl"), QStringLiteral("http://panel%1.example.com:8080").arg(i)},
                               {QStringLiteral("username"), QStringLiteral("user%1").arg(i)},
                               {QStringLiteral("password"), QStringLiteral("secret-%1").arg(i)}};
    } else {
        record.type = SourceKind::m3u();
        record.configValues = {
            {QStringLiteral("m3uUrl"),
             QStringLiteral("http://line%1.example.net/get.php?username=u%1&password=p%1&type=m3u_plus").arg(i)}};
        // One arg() call fills every %1 mark, so source 3 carries a 3 in its host, user name and
        // password alike.
        record.epgUrl = QStringLiteral("http://line%1.example.net/xmltv.php?username=u%1&password=p%1").arg(i);
    }
    return record;
}

// The median time of one upsert into a stored list of `count` sources.
double medianUpsertMs(int count)
{
    TempDir dir;
    // Declared after dir, so it is destroyed while its directory still exists; store, which is
    // given preferences and reporter, goes before both.
    Preferences preferences(dir.file(QStringLiteral("preferences.json")));
    RecordingReporter reporter;
    auto secrets = std::make_shared<SourceSecretKeeper>(std::make_shared<MemorySecureStore>());
    SourceRecordsStore store(
        preferences, reporter, [] { return guestAccount(); }, [](SyncOp op) { return dropOp(std::move(op)); }, {},
        secrets);
    SourceRecordList records;
    for (int i = 0; i < count; ++i)
        records.append(sourceNumber(i));
    wait(store.persistSourceRecords(records));

    std::vector<double> ms;
    for (int run = 0; run < kRuns; ++run) {
        // 37 shares no factor with 250 or 500, so the 41 runs pick 41 different sources: at 250,
        // run 6 takes src_222 and run 7 wraps from 259 to src_9.
        SourceRecord changed = sourceNumber((run * 37) % count);
        changed.name = QStringLiteral("Renamed %1").arg(run);
        const auto start = std::chrono::steady_clock::now();
        wait(store.upsertSourceRecord(changed));
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    // Comes after the last timed run, so its cost is in no sample.
    preferences.flush();
    return percentiles(ms).p50;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
#ifndef NDEBUG
    std::printf("note: built without optimisation; the figures say little\n");
#endif
    for (const int count : {250, 500}) {
        const double ms = medianUpsertMs(count);
        // Only the line for 500 gets a verdict, and a missed target still ends with exit code 0.
        std::printf("upsert of one source among %3d   %8.2f ms (median of %d)   target < %.0f ms at 500   %s\n", count,
                    ms, kRuns, kTargetMs, count == 500 ? verdict(ms < kTargetMs) : "");
    }
    return 0;
}
