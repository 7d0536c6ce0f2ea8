// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include "account/account_session.h"
#include "account/user_data_stores.h"
#include "clock/fake_clock.h"
#include "core/app_language.h"
#include "core/app_services.h"
#include "design_context.h"
#include "http/http_client.h"
#include "live/live_state_holders.h"
#include "live/tests/live_test_support.h"
#include "playback/engine/mpv_engine.h"
#include "playback/player_screen_model.h"
#include "preferences/preferences.h"
#include "settings/settings_state.h"
#include "sources/source_module.h"
#include "sources/source_state.h"
#include "state/state_container.h"
#include "storage/catalog_state.h"
#include "storage/live_catalog_store.h"
#include "support/fake_http_server.h"
#include "support/qml_harness.h"
#include "support/recording_reporter.h"
#include "support/temp_dir.h"
#include "support/wait_for.h"
#include "sync/sync_op_queue.h"
#include "titles/tmdb_proxy_client.h"
#include "titles_state/metadata_holders.h"

#include <QDir>
#include <QElapsedTimer>
#include <QQuickItem>

#include <functional>
#include <memory>

namespace ostrel::test {

inline SourceRecord liveSource(const QString& id, const QString& name, SourceIndexState state = SourceIndexState::ready)
{
    SourceRecord r;
    r.id = id;
    r.name = name;
    r.type = SourceKind::xtream();
    r.isActive = true;
    r.indexState = state;
    r.configValues = {{"baseUrl", "http://panel.example:8080"}};
    return r;
}

inline LiveChannelEntry liveChannel(const QString& id, const QString& name, const QString& group, int number)
{
    LiveChannelEntry e;
    e.id = id;
    e.name = name;
    e.groupName = group;
    e.categoryId = group;
    e.streamUrl = QUrl("http://127.0.0.1:9/live/user/pass/" + id + ".ts");
    e.protocol = StreamProtocol::mpegTs;
    e.channelNumber = number;
    return e;
}

// Fills a catalogue of `groups` groups of `perGroup` channels for source "a"; the first group
// is "Group 000".
inline void fillCatalog(LiveCatalogStore& catalog, int groups, int perGroup)
{
    QList<LiveChannelEntry> channels;
    channels.reserve(groups * perGroup);
    for (int g = 0; g < groups; ++g)
        for (int c = 0; c < perGroup; ++c) {
            const QString id = QStringLiteral("a:%1:%2").arg(g).arg(c);
            LiveChannelEntry e =
                liveChannel(id, QStringLiteral("Chan %1-%2").arg(g, 3, 10, QChar('0')).arg(c, 4, 10, QChar('0')),
                            QStringLiteral("Group %1").arg(g, 3, 10, QChar('0')), g * perGroup + c + 1);
            e.sourceId = QStringLiteral("a");
            e.sourceName = QStringLiteral("Panel");
            channels.append(std::move(e));
        }
    SwapProducer<LiveChannelEntry> producer = [channels](BatchWriter<LiveChannelEntry> write) {
        return write(channels);
    };
    test::waitFor(catalog.swapLiveChannels(std::move(producer), QStringLiteral("a")), std::chrono::seconds(60));
}

inline QCoro::Task<std::optional<QString>> noLiveId() { co_return std::nullopt; }
inline QCoro::Task<void> recordSyncOp(std::shared_ptr<QList<SyncOp>> ops, SyncOp op)
{
    ops->append(std::move(op));
    co_return;
}
// The app's sync queue as a list a test reads.
inline Override recordingSyncQueue(std::shared_ptr<QList<SyncOp>> ops)
{
    return syncOpQueueSource.overrideWithValue([ops](SyncOp op) { return recordSyncOp(ops, std::move(op)); });
}

// A metadata service on this machine that finds nothing, and an empty search index of its own:
// the search page and the shell's type-ahead ask these instead of the internet.
struct QuietCatalogSearch {
    QuietCatalogSearch()
    {
        server.setFallback([](const RecordedRequest&) { return FakeResponse::json(R"({"results": []})"); });
    }
    ~QuietCatalogSearch() { test::waitFor(index->closeStoreDatabase()); }

    std::vector<Override> overrides()
    {
        std::shared_ptr<TmdbClient> tmdb =
            std::make_shared<TmdbProxyClient>(http, QString::fromLatin1(server.origin()), reporter);
        return {tmdbClientHolder.overrideWithValue(tmdb), sourceSearchIndexStoreSource.overrideWithValue(index)};
    }

    TempDir dir;
    FakeHttpServer server;
    RecordingReporter reporter;
    std::shared_ptr<HttpClient> http = std::make_shared<HttpClient>();
    std::shared_ptr<SourceSearchIndexStore> index =
        std::make_shared<SourceSearchIndexStore>(CatalogStoreBase::fixedDirectory(dir.path()));
};

// A live screen in an offscreen window over its own container on a real catalogue file.
struct LiveScreensFixture {
    using SourcesBuild = std::function<QCoro::Task<SourceRecordList>()>;

    LiveScreensFixture(AppSurface surface, std::shared_ptr<LiveCatalogStore> catalogStore, SourcesBuild sources,
                       std::vector<Override> extra = {}, bool defaultFetchOptions = true)
        : surfaceName(surface == AppSurface::tv        ? "tv"
                      : surface == AppSurface::desktop ? "desktop"
                                                       : "mobile")
        , catalog(std::move(catalogStore))
    {
        gLiveSettings = LocalSettings{};
        LiveUserStateStore store;
        store.preferences = &preferences;
        store.accountIdReader = noLiveId;
        store.profileIdReader = noLiveId;
        store.deviceIdReader = noLiveId;
        store.clock = &clock;
        store.syncQueue = SyncOpQueueCallback(&dropSyncOp);
        const SourceModulesByKind modules{
            {SourceKind::xtream(), std::make_shared<LiveKindModule>(SourceKind::xtream(), SourceModuleClass::xtream)},
            {SourceKind::stremio(), std::make_shared<LiveKindModule>(SourceKind::stremio(), SourceModuleClass::addon)}};
        SourceFetchOptions fetchOptions;
        fetchOptions.userAgent = QStringLiteral("Ostrel-test");
        services = std::make_unique<AppServices>(
            AppServices{preferences, clock, scheduler, reporter, http, nullptr, nullptr, nullptr});
        // The embedded player plays through the engine with silent outputs.
        MpvOptions silentOptions = MpvEngine::appOptions();
        silentOptions.append({{"ao", "null"}});
        const PlayerEngineFactory silent = [silentOptions]() -> std::unique_ptr<PlaybackEngine> {
            return std::make_unique<MpvEngine>(silentOptions);
        };
        std::vector<Override> overrides{
            preferencesAccess.overrideWithValue(&preferences),
            liveCatalogStoreSource.overrideWithValue(catalog),
            sourceListState.overrideWith([sources](Ref&) { return sources(); }),
            activeSourceRecords.overrideWith([sources](Ref&) { return sources(); }),
            sourceModulesByKind.overrideWithValue(modules),
            settingsState.overrideWith([] { return std::make_shared<LiveSettingsNotifier>(); }),
            zapHistoryStore.overrideWithValue(store),
            lastLiveChannelStore.overrideWithValue(store),
            liveGroupPreferencesStore.overrideWithValue(store),
            // The favourites in the test's own user-data file.
            userDataDatabasePath.overrideWithValue(dir.file("ostrel_sync.db")),
            playerEngineFactorySource.overrideWithValue(silent),
            playerEnginePreparerSource.overrideWithValue(
                PlayerEnginePreparer([silentOptions] { MpvEngine::prepare(silentOptions); })),
        };
        if (defaultFetchOptions)
            overrides.push_back(sourceFetchOptionsHolder.overrideWithValue(fetchOptions));
        for (Override& o : extra)
            overrides.push_back(std::move(o));
        container = std::make_unique<StateContainer>(scheduler, std::move(overrides), FailureObserver{},
                                                     ContainerServices::of(*services));
        container->attach(harness.engine());
        DesignContext::of(&harness.engine())->useTime(clock, scheduler);
        AppLanguage::of(harness.engine()).setLanguage(OstrelLocale::en);
    }

    // The suite's catalogue outlives this screen: reads still in flight resume into the
    // container, so they land while it lives.
    ~LiveScreensFixture() { test::waitFor(catalog->closeStoreDatabase()); }

    bool load(const char* screen, QSize size = QSize(1280, 720))
    {
        const QString url = QStringLiteral("qrc:/Ostrel/Live/qml/") + QLatin1String(screen) + QStringLiteral(".qml");
        return harness.load(QUrl(url),
                            {{QStringLiteral("route"), QVariantMap{{QStringLiteral("surface"), surfaceName}}}}, size);
    }

    // An account session with a chosen profile: the favourites stars work. Playback then asks
    // the server for a lease, which this fixture has none of: sign out before playing.
    void signIn()
    {
        container->notifier(accountSessionState).setSession(AccountSession{AccountUser{"acc-1", std::nullopt}});
        AccountProfile profile;
        profile.id = QStringLiteral("prof-1");
        container->notifier(activeProfileState).setState(profile);
    }
    void signOut()
    {
        container->notifier(activeProfileState).setState(std::nullopt);
        container->notifier(accountSessionState).setSession(std::nullopt);
    }
    // Whether the profile's favourites file lists the channel (not pending deletion).
    bool isFavourite(const QString& channelId)
    {
        return test::waitFor(container->read(favoritesStoreState)
                                 ->isFavorite(channelId, QStringLiteral("live"), QStringLiteral("live")));
    }

    QQuickItem* find(const QString& name) { return harness.find<QQuickItem>(name); }
    bool visible(const QString& name)
    {
        QQuickItem* item = find(name);
        return item && item->isVisible();
    }
    // Lets the stores answer and the bindings settle until the condition holds (false after 20 s).
    bool waitUntil(const std::function<bool()>& condition)
    {
        QElapsedTimer timer;
        timer.start();
        while (!condition()) {
            if (timer.elapsed() > 20000)
                return false;
            harness.settle(5);
        }
        return true;
    }
    // Like waitUntil, with the scheduler's clock moving on each turn: work that waits on it may only
    // start waiting after some real time on a loaded machine.
    bool waitAdvancing(int ms, const std::function<bool()>& condition)
    {
        return waitUntil([&] {
            scheduler.advance(Millis(ms));
            return condition();
        });
    }
    void advance(int ms)
    {
        scheduler.advance(Millis(ms));
        harness.settle();
    }
    void shot(const QString& test, const QString& name)
    {
        const QString dir = QStringLiteral(OSTREL_SCREENSHOT_DIR) + QLatin1Char('/') + test;
        QDir().mkpath(dir);
        harness.savePng(dir + QLatin1Char('/') + name + QStringLiteral(".png"));
    }

    QString surfaceName;
    TempDir dir;
    FakeClock clock;
    FakeScheduler scheduler{clock};
    Preferences preferences{dir.file("prefs.json"), scheduler, clock};
    std::shared_ptr<LiveCatalogStore> catalog;
    RecordingReporter reporter;
    std::shared_ptr<HttpClient> http = std::make_shared<HttpClient>(clock, scheduler);
    std::unique_ptr<AppServices> services;
    QmlHarness harness;
    std::unique_ptr<StateContainer> container;
};

} // namespace ostrel::test