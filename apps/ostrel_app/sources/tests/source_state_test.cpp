// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "core/app_toasts.h"
#include "settings/settings_state.h"
#include "sources/source_exception.h"
#include "sources/source_state.h"
#include "sources/tests/source_test_support.h"
#include "sync/sync_op_queue.h"

#include "support/ready_task.h"

#include <gtest/gtest.h>

#include <QTimeZone>

using namespace ostrel;
using namespace ostrel::test;
using namespace std::chrono_literals;

namespace {

// A module that answers the channels it was asked for and remembers the request.
class RecordingModule : public SourceModule {
public:
    // Kind and class are given separately because they play different parts: modules are looked up
    // by kind, while the class bears on whether live channels can be asked for. The add-on module
    // below has the kind "stremio" and the class addon.
    RecordingModule(QString kind, SourceModuleClass moduleClass)
        : m_kind(std::move(kind))
        , m_class(moduleClass)
    {
    }

    // The kind given here is the key under which sourceModulesByKind files the module.
    SourceKindDescriptor descriptor() const override { return {SourceKind{m_kind}, m_kind, {}, {}}; }
    SourceModuleClass moduleClass() const override { return m_class; }
    // Notes the request before answering. The entry's id is built from the source id in the
    // options, so a request for "panel" yields "panel:1" and shows that the id reached the module.
    // Without an id it would be ":1".
    QCoro::Task<QList<LiveChannelEntry>> liveChannelList(SourceConfig config, SourceFetchOptions options) override
    {
        configs.append(config);
        requests.append(options);
        LiveChannelEntry entry;
        entry.id = options.sourceId.value_or(QString()) + QStringLiteral(":1");
        entry.name = QStringLiteral("One");
        QList<LiveChannelEntry> list{entry};
        co_return list;
    }

    // Filled together, one entry per call, so the same index in both lists belongs to the same
    // request.
    QList<SourceConfig> configs;
    QList<SourceFetchOptions> requests;

private:
    QString m_kind;
    SourceModuleClass m_class;
};

class SourceStateTest : public ::testing::Test, public SourceStoreHarness {
protected:
    // A given module list replaces the three fixture modules entirely. The overrides capture
    // `this`, so a container built from them must not be used after the fixture is gone.
    std::vector<Override> overrides(bool demo = false, std::optional<SourceModuleList> modules = std::nullopt)
    {
        const SourceModuleList registered = modules.value_or(SourceModuleList{xtream, m3u, addon});
        std::vector<Override> list{
            settingsRepositorySource.overrideWith(
                [this](Ref&) { return SettingsRepository(*preferences, reporter, {}, {}, clock); }),
            sourceSecretKeeperSource.overrideWith(
                [this](Ref&) { return std::make_shared<SourceSecretKeeper>(keychain); }),
            sourceStoreScopeSource.overrideWith([this](Ref&) {
                SourceStoreScope scope;
                // A callback and not a value: the account is looked up when the store asks, so a
                // test can sign in after the container has been built.
                scope.accountId = [this] { return accountId; };
                scope.deviceId = [] { return std::optional<QString>("ostrel-42"); };
                return scope;
            }),
            sourceModules.overrideWith([registered](Ref&) { return registered; }),
            syncOpQueueSource.overrideWith([this](Ref&) {
                return SyncOpQueueCallback([this](SyncOp op) {
                    // Keeps the op for inspection and reports it as done at once, so a store write
                    // never waits for a server.
                    ops.push_back(std::move(op));
                    return test::readyDone();
                });
            }),
        };
        // Added only on request; otherwise the flag keeps its own default.
        if (demo)
            list.push_back(demoModeFlag.overrideWithValue(true));
        return list;
    }

    std::shared_ptr<MemorySecureStore> keychain = std::make_shared<MemorySecureStore>();
    // Held by the fixture as well as by the container, so a test can look at the recorded requests
    // afterwards.
    std::shared_ptr<RecordingModule> xtream = std::make_shared<RecordingModule>("xtream", SourceModuleClass::xtream);
    std::shared_ptr<RecordingModule> m3u = std::make_shared<RecordingModule>("m3u", SourceModuleClass::m3u);
    std::shared_ptr<RecordingModule> addon = std::make_shared<RecordingModule>("stremio", SourceModuleClass::addon);
};

// The code of the failure, marked "source:" when it is a source error.
QString failureCode(const std::function<void()>& run)
{
    // Handlers are tried in order, so the one for source errors stands first: an error that
    // matched both would otherwise lose its "source:" mark. Other exceptions pass through and fail
    // the test.
    try {
        run();
    } catch (const SourceException& error) {
        return QStringLiteral("source:") + error.code();
    } catch (const AppError& error) {
        return error.code();
    }
    // Reached when nothing was thrown. The null string equals none of the expected codes, so a
    // call that wrongly succeeds fails the comparison.
    return QString();
}

} // namespace

TEST_F(SourceStateTest, TheStoreWorksOnTheSignedInAccountAndQueuesThroughTheAppQueue)
{
    StateContainer container(scheduler, overrides());
    const std::shared_ptr<SourceRecordsStore> store = container.read(sourceRecordsStoreHolder);
    EXPECT_EQ(test::waitFor(store->sourceRecordsKey()), kSourceRecordsGuestKey);
    // Changed after the store was created: the same store object must move from the guest list to
    // the account's list.
    accountId = QStringLiteral("user-7");
    EXPECT_EQ(test::waitFor(store->sourceRecordsKey()), "sources.records.v2.account.user-7");

    test::waitFor(store->upsertSourceRecord(sourceRecord("a")));
    ASSERT_EQ(ops.size(), 1u);
    // The device id comes from the overridden store scope, which shows that the scope reaches the
    // queued op.
    EXPECT_EQ(ops[0].deviceId, "ostrel-42");
    // Compares addresses, so the container has to hand out the harness's own preferences and not a
    // second object over the same data.
    EXPECT_EQ(container.read(preferencesAccess), preferences.get());
}

TEST_F(SourceStateTest, VisibleAndActiveListsFollowTheStore)
{
    // Stored out of order on purpose: b has position 2, a has 1 and the deleted one 0. The result
    // "a", "b" therefore needs both the sorting and the hiding of pending deletions, as "gone"
    // would otherwise come first.
    storeText(kSourceRecordsGuestKey, listText({sourceRecord("b", "B", 2), sourceRecord("a", "A", 1),
                                                sourceRecord("gone", "G", 0, SyncState::pendingDelete)}));
    StateContainer container(scheduler, overrides());
    EXPECT_EQ(idsOf(test::waitFor(container.future(sourceListState))), (QStringList{"a", "b"}));

    const std::shared_ptr<SourceRecordsStore> store = container.read(sourceRecordsStoreHolder);
    test::waitFor(store->setSourceActive("a", false));
    // The change went straight to the store, so the list state is told to load again before it is
    // compared.
    container.invalidateState(sourceListState);
    EXPECT_EQ(idsOf(test::waitFor(container.future(sourceListState))), (QStringList{"a", "b"}));
    // The visible list keeps the inactive "a"; only the active list drops it.
    EXPECT_EQ(idsOf(test::waitFor(container.future(activeSourceRecords))), QStringList{"b"});
    EXPECT_EQ(container.read(demoSourceRecord), std::nullopt);
}

TEST_F(SourceStateTest, ADamagedStoredListIsToldToTheUserOnce)
{
    // Cut off in the middle of the first record, so neither the object nor the array is closed and
    // the text cannot be parsed.
    storeText(kSourceRecordsGuestKey, "[{\"id\": \"a\"");
    StateContainer container(scheduler, overrides());
    EXPECT_TRUE(test::waitFor(container.future(sourceListState)).isEmpty());
    // Forces a second load of the same damaged text. The list is empty both times, and the toast
    // count below must still be 1.
    container.invalidateState(sourceListState);
    EXPECT_TRUE(test::waitFor(container.future(sourceListState)).isEmpty());
    const std::vector<AppToast> toasts = container.read(appToastsSource);
    ASSERT_EQ(toasts.size(), 1u);
    EXPECT_EQ(toasts[0].id, "sources-damaged");
    EXPECT_EQ(toasts[0].kind, AppNotificationKind::error);
    // The toast gives its title for the language it is asked for, so the French text can be
    // checked without switching the app's language.
    EXPECT_EQ(toasts[0].titleFor(FrenchStrings::instance()), "Vos sources enregistrées n’ont pas pu être lues");
}

TEST_F(SourceStateTest, DemoModeShowsTheDemoSourceAlone)
{
    // A real source is stored as well, so the active list below shows that demo mode hides it and
    // does not merely fill an empty list.
    storeText(kSourceRecordsGuestKey, listText({sourceRecord("a")}));
    StateContainer container(scheduler, overrides(true));
    EXPECT_EQ(container.read(demoSourceRecord), demoSource());
    const SourceRecordList active = test::waitFor(container.future(activeSourceRecords));
    EXPECT_EQ(active, SourceRecordList{demoSource()});

    // This id is not in the stored list. It resolves through the demo source, and the request then
    // goes to the m3u module like that of an ordinary source.
    const QList<LiveChannelEntry> channels = test::waitFor(container.future(liveChannelsOfSource("demo_live")));
    ASSERT_EQ(channels.size(), 1);
    ASSERT_EQ(m3u->requests.size(), 1);
    EXPECT_EQ(m3u->configs[0], (SourceConfig{{"m3uUrl", ""}}));
    EXPECT_EQ(m3u->requests[0].sourceId, "demo_live");
    EXPECT_EQ(m3u->requests[0].sourceName, "Demo");
}

TEST_F(SourceStateTest, ModulesByKindKeepTheLastOfAKind)
{
    // Same kind and class as the fixture's m3u module, so only the pointer tells the two apart.
    auto second = std::make_shared<RecordingModule>("m3u", SourceModuleClass::m3u);
    StateContainer container(scheduler, overrides(false, SourceModuleList{m3u, xtream, second}));
    const SourceModulesByKind byKind = container.read(sourceModulesByKind);
    // Three modules are registered but two share a kind, which leaves 2 entries. The later one
    // wins, so the order of registration matters.
    ASSERT_EQ(byKind.size(), 2u);
    EXPECT_EQ(byKind.at(SourceKind::m3u()), second);
    EXPECT_EQ(byKind.at(SourceKind::xtream()), xtream);
}

TEST_F(SourceStateTest, LiveChannelsOfASourceGoThroughItsModule)
{
    preferences->setText(QStringLiteral("settings.userAgent"), QStringLiteral("Agent/1"));
    SourceRecord panel = sourceRecord("panel", "My panel");
    panel.type = SourceKind::xtream();
    panel.configValues = {{"baseUrl", "http://panel.example"}, {"username", "u"}, {"password", "p"}};
    // A module is registered for this kind, but its class is addon. It ends in the same failure as
    // a kind with no module at all.
    SourceRecord addonSource = sourceRecord("addon");
    addonSource.type = SourceKind::stremio();
    SourceRecord unknown = sourceRecord("odd");
    unknown.type = SourceKind{"someday"};
    storeText(kSourceRecordsGuestKey, listText({panel, addonSource, unknown}));
    StateContainer container(scheduler, overrides());

    // The shared options hold what applies to every source, here the user agent from the settings
    // and the timeout. They name no source; that is added for each request.
    const SourceFetchOptions defaults = test::waitFor(container.future(sourceFetchOptionsHolder));
    EXPECT_EQ(defaults.userAgent, "Agent/1");
    EXPECT_EQ(defaults.timeout, 15s);
    EXPECT_FALSE(defaults.sourceId || defaults.sourceName);

    const QList<LiveChannelEntry> channels = test::waitFor(container.future(liveChannelsOfSource("panel")));
    ASSERT_EQ(channels.size(), 1);
    EXPECT_EQ(channels[0].id, "panel:1");
    ASSERT_EQ(xtream->requests.size(), 1);
    EXPECT_EQ(xtream->configs[0], panel.configValues);
    // The whole options value is compared: the request must equal the defaults plus the id and
    // name of this source, so a lost user agent or timeout would show as well.
    EXPECT_EQ(xtream->requests[0], defaults.withSourceIdentity("panel", "My panel"));

    EXPECT_EQ(failureCode([&] { test::waitFor(container.future(liveChannelsOfSource("missing"))); }),
              "source:SOURCE_NOT_FOUND");
    // No module for the kind is no fault of the source: a plain failure, not a source error.
    EXPECT_EQ(failureCode([&] { test::waitFor(container.future(liveChannelsOfSource("addon"))); }),
              "SOURCE_TYPE_UNSUPPORTED");
    EXPECT_EQ(failureCode([&] { test::waitFor(container.future(liveChannelsOfSource("odd"))); }),
              "SOURCE_TYPE_UNSUPPORTED");
    // Outside demo mode the demo id is just an unknown source.
    EXPECT_EQ(failureCode([&] { test::waitFor(container.future(liveChannelsOfSource("demo_live"))); }),
              "source:SOURCE_NOT_FOUND");
    // The add-on source is refused before its module is called, not because the module gave a bad
    // answer.
    EXPECT_TRUE(addon->requests.isEmpty());
}

TEST_F(SourceStateTest, TheMinuteClockTicksEverySixtySeconds)
{
    std::vector<QDateTime> ticks;
    // The stream is listened to directly, without a container, so a sink is built by hand that
    // stores each delivered value.
    const auto sink = std::make_shared<ostrel::detail::SinkState<QDateTime>>();
    sink->deliver = [&ticks](AsyncValue<QDateTime> value) { ticks.push_back(value.value()); };
    const auto cancel = minuteClockStream(scheduler, clock).listen(StreamSink<QDateTime>(sink));
    // The first value arrives on listening, before any time has passed, so a listener need not
    // wait a minute for it.
    ASSERT_EQ(ticks.size(), 1u);
    // The clock counts microseconds while a QDateTime holds milliseconds. Dividing by 1000 and
    // multiplying again drops the remainder, so 1234567 becomes 1234000 on both sides.
    EXPECT_EQ(ticks[0].toMSecsSinceEpoch() * 1000, clock.now().count() / 1000 * 1000);
    EXPECT_EQ(ticks[0].timeSpec(), Qt::LocalTime);
    // One second short of the minute, which pins the interval from below; the next second
    // completes it.
    scheduler.advance(59s);
    EXPECT_EQ(ticks.size(), 1u);
    scheduler.advance(1s);
    ASSERT_EQ(ticks.size(), 2u);
    EXPECT_EQ(ticks[0].secsTo(ticks[1]), 60);
    cancel();
    // Two more ticks would fall in this time if the cancel had not stopped the timer.
    scheduler.advance(120s);
    EXPECT_EQ(ticks.size(), 2u);
}
