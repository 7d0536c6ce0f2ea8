// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

// Times what the live screens read through their holders over a generated 50,000-channel
// catalogue (two sources, 600 groups) and prints each figure beside its target.
//   ostrel_live_bench [--channels N] [--runs N]
#include "bench_report.h"
#include "bench_wait.h"
#include "live/live_state_holders.h"
#include "preferences/preferences.h"
#include "settings/settings_state.h"
#include "sources/source_state.h"
#include "storage/catalog_state.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <exception>
#include <optional>
#include <random>
#include <vector>

using namespace ostrel;
using namespace ostrel::bench;

namespace {

// The parameters are taken by value, so they live in the coroutine's own frame and stay valid
// across its suspensions. Each write is awaited before the next piece is cut. mid() shortens the
// last piece: 1,200 entries go out as 500, 500 and 200, and an empty list writes nothing.
QCoro::Task<void> produceAll(QList<LiveChannelEntry> all, BatchWriter<LiveChannelEntry> write)
{
    for (qsizetype from = 0; from < all.size(); from += 500)
        co_await write(all.mid(from, 500));
}

QCoro::Task<int> swapIn(std::shared_ptr<LiveCatalogStore> store, SwapProducer<LiveChannelEntry> producer,
                        QString sourceId)
{
    co_await store->swapLiveChannels(std::move(producer), std::move(sourceId));
    co_return 0;
}

class BenchSettings : public SettingsNotifier {
protected:
    QCoro::Task<LocalSettings> build(Ref) override { co_return LocalSettings{}; }
};

// A source module cut down to its kind and class; main registers one for each of the two source
// kinds. Its descriptor repeats the kind's id and leaves the last two fields empty.
class KindModule : public SourceModule {
public:
    KindModule(SourceKind kind, SourceModuleClass moduleClass)
        : m_kind(std::move(kind))
        , m_class(moduleClass)
    {
    }
    SourceKindDescriptor descriptor() const override { return {m_kind, m_kind.id, {}, {}}; }
    SourceModuleClass moduleClass() const override { return m_class; }

private:
    SourceKind m_kind;
    SourceModuleClass m_class;
};

QCoro::Task<SourceRecordList> readySources(SourceRecordList list) { co_return list; }

const QStringList kWords{"Canal",   "Télé",   "Sport",  "Cinéma",   "Info",   "Musique", "Découverte",
                         "Enfants", "Monde",  "Nature", "Histoire", "Voyage", "Cuisine", "Séries",
                         "Comédie", "Jazz",   "Rétro",  "Météo",    "Auto",   "Golf",    "Océan",
                         "Planète", "Étoile", "Prime",  "Direct",   "Nuit",   "Matin",   "Club"};

// Only the words of the name are random, and they come from a generator with a given seed, so
// repeated runs of one build see the same catalogue. Everything else follows from i.
QList<LiveChannelEntry> makeChannels(int count, const QString& sourceId, int groups, unsigned seed)
{
    std::mt19937 random(seed);
    QList<LiveChannelEntry> out;
    out.reserve(count);
    for (int i = 0; i < count; ++i) {
        LiveChannelEntry c;
        c.id = QStringLiteral("%1:%2").arg(sourceId).arg(i);
        // Two random words, a number from 0 to 49 and, on every third channel, HD: i = 51 ends in
        // "1 HD", i = 52 in plain "2".
        c.name = kWords.at(random() % kWords.size()) + QLatin1Char(' ') + kWords.at(random() % kWords.size()) +
                 QLatin1Char(' ') + QString::number(i % 50) + (i % 3 == 0 ? QStringLiteral(" HD") : QString());
        // Both sources use the same group names and category ids, which gives the group list
        // something to merge. With 600 groups, i = 1234 falls in group 34.
        c.groupName = QStringLiteral("FR | Group %1").arg(i % groups);
        c.categoryId = QString::number(i % groups);
        c.streamUrl = QUrl(QStringLiteral("http://panel.example:8080/live/user/pass/%1.ts").arg(i));
        c.sourceId = sourceId;
        c.protocol = StreamProtocol::mpegTs;
        c.channelNumber = i % 4 == 0 ? std::nullopt : std::optional<int>(i + 1);
        // 97 shares no factor with 600, so adult channels are spread over the groups rather than
        // filling a few: i = 582 lands in group 582, i = 679 in group 79.
        c.isAdult = i % 97 == 0;
        out.append(std::move(c));
    }
    return out;
}

void print(const char* what, int channels, const Percentiles& p, double target)
{
    std::printf("%s at %d channels: p50 %.2f ms, p95 %.2f ms (target p95 <= %.0f ms: %s)\n", what, channels, p.p50,
                p.p95, target, verdict(p.p95 <= target));
}

} // namespace

// The store is filled before the container exists, so no timed read meets a half-written
// catalogue. A missed target only shows in the printed verdict: the exit code is 1 for a caught
// exception, 0 otherwise.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int channels = argValue(args, "--channels", 50000);
    const int runs = argValue(args, "--runs", 40);
#ifndef NDEBUG
    std::printf("note: built without NDEBUG; build with -DCMAKE_BUILD_TYPE=Release for figures that count\n");
#endif
    // Declared before the preferences and the store, so the directory is removed after both have
    // been let go.
    QTemporaryDir dir;
    Preferences preferences(dir.filePath("prefs.json"));
    auto catalog = std::make_shared<LiveCatalogStore>(CatalogStoreBase::fixedDirectory(dir.path()));
    // 50,000 channels split into 30,000 and 20,000, or 50 and 33 to 34 per group. The second
    // source takes the remainder, so the rounding down here loses no channel.
    const int first = channels * 3 / 5;
    const int groups = 600;
    try {
        for (const auto& [sourceId, count, seed] : {std::tuple{QStringLiteral("panel"), first, 1u},
                                                    std::tuple{QStringLiteral("playlist"), channels - first, 2u}}) {
            QList<LiveChannelEntry> all = makeChannels(count, sourceId, groups, seed);
            // The lambda keeps its own copy of the list, so it does not depend on the loop's
            // variable. The copy is cheap because QList shares its data until one side writes.
            SwapProducer<LiveChannelEntry> producer = [all](BatchWriter<LiveChannelEntry> write) {
                return produceAll(all, std::move(write));
            };
            wait(swapIn(catalog, std::move(producer), sourceId));
        }

        SourceRecord panel;
        // The ids must equal the source ids given to the channels above, or the channels would
        // belong to no listed source.
        panel.id = QStringLiteral("panel");
        panel.name = QStringLiteral("Panel");
        panel.type = SourceKind::xtream();
        panel.isActive = true;
        SourceRecord playlist = panel;
        playlist.id = QStringLiteral("playlist");
        playlist.type = SourceKind::m3u();
        const SourceRecordList sources{panel, playlist};
        const SourceModulesByKind modules{
            {SourceKind::xtream(), std::make_shared<KindModule>(SourceKind::xtream(), SourceModuleClass::xtream)},
            {SourceKind::m3u(), std::make_shared<KindModule>(SourceKind::m3u(), SourceModuleClass::m3u)}};
        StateContainer container(Scheduler::system(),
                                 {preferencesAccess.overrideWithValue(&preferences),
                                  liveCatalogStoreSource.overrideWithValue(catalog),
                                  sourceListState.overrideWith([sources](Ref&) { return readySources(sources); }),
                                  activeSourceRecords.overrideWith([sources](Ref&) { return readySources(sources); }),
                                  sourceModulesByKind.overrideWithValue(modules),
                                  settingsState.overrideWith([] { return std::make_shared<BenchSettings>(); })});

        // The group list: every group of both sources merged, adult groups and hidden ones out.
        std::vector<double> listTimes;
        std::vector<double> editorTimes;
        qsizetype groupCount = 0;
        for (int run = 0; run < runs; ++run) {
            // Invalidated before the timer starts, so each run asks for the list anew instead of
            // taking the previous run's result.
            container.invalidateState(liveGroupList);
            QElapsedTimer timer;
            timer.start();
            groupCount = wait(container.future(liveGroupList)).groups.size();
            listTimes.push_back(timer.nsecsElapsed() / 1e6);
            timer.restart();
            wait(buildLiveGroupSummaries(&container));
            editorTimes.push_back(timer.nsecsElapsed() / 1e6);
        }
        std::printf("%lld groups listed\n", static_cast<long long>(groupCount));
        print("live group list (group summaries of 2 sources, merged)", channels, percentiles(listTimes), 40);
        print("groups editor summaries (per source)", channels, percentiles(editorTimes), 40);

        // A group's channels, a new group each time (as moving down the group list does).
        std::vector<double> groupTimes;
        qsizetype perGroup = 0;
        for (int run = 0; run < runs; ++run) {
            QElapsedTimer timer;
            timer.start();
            // The key is a category id as makeChannels writes it. Stepping by 7, which shares no
            // factor with 600, reaches every group before one repeats: run 85 asks for group 595,
            // run 86 for group 2.
            perGroup = wait(container.future(liveChannelsOfGroupState(QString::number((run * 7) % groups)))).size();
            groupTimes.push_back(timer.nsecsElapsed() / 1e6);
        }
        std::printf("%lld channels per group\n", static_cast<long long>(perGroup));
        print("group channels query", channels, percentiles(groupTimes), 15);

        // The search as typed: one to several letters, accents and all.
        std::vector<double> searchTimes;
        const QStringList typed{"t",     "té",      "tél", "télé",     "c",    "ca",     "can",
                                "canal", "sp",      "spo", "sport 1",  "ciné", "cinema", "o",
                                "oc",    "océan p", "di",  "direct 4", "nuit", "météo"};
        for (int run = 0; run < runs; ++run) {
            for (const QString& text : typed) {
                // The first run sends the texts as they stand; later runs add a number so that the
                // query is a new one: "t", "t 1", "t 2". The numbers repeat from run 51 on. With
                // 40 runs the 20 texts give 800 samples.
                const QString query = run == 0 ? text : text + QLatin1Char(' ') + QString::number(run % 50);
                QElapsedTimer timer;
                timer.start();
                wait(container.future(liveSearchResults(query)));
                searchTimes.push_back(timer.nsecsElapsed() / 1e6);
            }
        }
        print("live search (holder, up to 200 results)", channels, percentiles(searchTimes), 25);
    } catch (const std::exception& e) {
        std::printf("benchmark failed: %s\n", e.what());
        return 1;
    }
    return 0;
}
