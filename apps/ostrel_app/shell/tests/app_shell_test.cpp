// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "account/account_session.h"
#include "account/api_client.h"
#include "clock/fake_clock.h"
#include "core/app_language.h"
#include "design_context.h"
#include "design_theme.h"
#include "folders/folders.h"
#include "live/live_state_holders.h"
#include "preferences/preferences.h"
#include "settings/settings_state.h"
#include "settings/settings_updates.h"
#include "shell/app_entry.h"
#include "shell/app_startup.h"
#include "shell/tests/host_fixture.h"
#include "sources/source_account_sync.h"
#include "sources/source_records_store.h"
#include "sources/source_state.h"
#include "sources/source_sync_state.h"
#include "state/state_container.h"
#include "storage/catalog_state.h"
#include "support/temp_dir.h"
#include "support/wait_for.h"
#include "sync/playback_session_state.h"
#include "window/window_manager.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonObject>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>

#include <memory>

using namespace ostrel;

// Runs the whole start-up, runAppShell, in the fixture's window and checks what it leaves behind:
// the window's state, the mounted root, the state container and the purge on its timer. Values
// that start-up has to read are stored first, the shell is made next, and the run is awaited
// before any check. The later tests cover a TV override, a root that cannot load, a language
// changed while the app runs and the warming of the live groups. Time moves by the fixture's
// scheduler where a delay is checked, and through event loop turns elsewhere.
TEST_F(HostFixture, RunAppShellShowsTheWindowAndMountsTheRoot)
{
    const QString legacy = Folders::applicationSupport() + QStringLiteral("/libCachedImageData.db");
    // Opening for writing creates the empty file, and the temporary QFile closes it at the end of
    // the statement. The purge checks at the end of the test need it there before start-up.
    QFile(legacy).open(QIODevice::WriteOnly);
    AppShell shell(AppEmbedding{&engine, view.get(), &windowManager}, scheduler);
    // Terms accepted and onboarding done: the run opens on the signed-in app's shell.
    shell.preferences().setText(QStringLiteral("settings.legal.acceptedVersion"), QStringLiteral("2026-09-30"));
    shell.preferences().setText(QStringLiteral("onboarding.progress.v2"), QStringLiteral("{\"completed\":true}"));

    test::waitFor(runAppShell(&shell));

    EXPECT_EQ(window.title(), QStringLiteral("Ostrel"));
    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(window.windowStates().testFlag(Qt::WindowMaximized));
    EXPECT_EQ(window.minimumSize(), QSize(720, 480));
    ASSERT_NE(shell.root(), nullptr);
    EXPECT_EQ(shell.root()->objectName(), QStringLiteral("app:root"));
    // The gate shows the shell once the session's restore at start has found no account.
    QElapsedTimer restore;
    restore.start();
    // The limit of 5 seconds lets a restore that does not end fail the check below instead of
    // hanging the run.
    while (shell.container()->read(accountSessionRestoring) && restore.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
    // One more pass lets the gate act on the end of the restore before the shell is looked at.
    QCoreApplication::processEvents();
    EXPECT_FALSE(shell.container()->read(accountSessionRestoring));
    // The desktop shell's top bar moves the window; the host's strip does not drag over it.
    EXPECT_TRUE(windowManager.appOwnsTitleArea());
    EXPECT_EQ(shell.root()->parentItem(), view.get());
    EXPECT_EQ(shell.root()->size(), view->size());
    ASSERT_NE(shell.container(), nullptr);
    EXPECT_EQ(StateContainer::of(shell.root()), shell.container());
    // The app-wide settings load through this run's preferences.
    EXPECT_NO_THROW(test::waitFor(shell.container()->future(settingsState)));
    // The device id exists once start-up ran.
    EXPECT_TRUE(shell.preferences().readText(QStringLiteral("account.device_id.v1")).has_value());

    // The purge waits its 30 seconds.
    EXPECT_TRUE(QFileInfo::exists(legacy));
    // 29999 ms is one short of the 30 seconds, so the file must still be there; the single
    // millisecond after it makes the timer due.
    scheduler.advance(Millis(29999));
    EXPECT_TRUE(QFileInfo::exists(legacy));
    scheduler.advance(Millis(1));
    QCoreApplication::processEvents();
    EXPECT_FALSE(QFileInfo::exists(legacy));
}

TEST_F(HostFixture, ATvOverrideDropsTheMinimumSize)
{
    // Stored before the shell exists, because the minimum size is settled during the run.
    store(QStringLiteral("settings.surfaceOverride"), QStringLiteral("tv"));
    AppShell shell(AppEmbedding{&engine, view.get(), &windowManager}, scheduler);
    test::waitFor(runAppShell(&shell));
    EXPECT_EQ(window.minimumSize(), QSize(0, 0));
}

TEST_F(HostFixture, ARootThatFailsToLoadEndsTheSequence)
{
    AppShell shell(AppEmbedding{&engine, view.get(), &windowManager}, scheduler,
                   QUrl(QStringLiteral("qrc:/missing/Root.qml")));
    // The load error travels out through the awaited task. The purge is not scheduled either, so a
    // failed start leaves no timer behind.
    EXPECT_THROW(test::waitFor(runAppShell(&shell)), std::runtime_error);
    EXPECT_EQ(shell.root(), nullptr);
    EXPECT_FALSE(shell.legacyPurgeScheduled());
}

TEST_F(HostFixture, TheStoredLanguageReachesTheTextsAndTheServersLanguageHeader)
{
    // French stored, whatever the platform's language is.
    store(QStringLiteral("settings.locale"), QStringLiteral("fr"));
    AppShell shell(AppEmbedding{&engine, view.get(), &windowManager}, scheduler);
    test::waitFor(runAppShell(&shell));
    // The texts follow the loaded settings, so the load and one more event pass come before the
    // checks.
    test::waitFor(shell.container()->future(settingsState));
    QCoreApplication::processEvents();

    const AppLanguage& language = AppLanguage::of(engine);
    const ApiHeaderSources& headers = shell.services().serverClient->headerSources();
    EXPECT_EQ(language.language(), OstrelLocale::fr);
    // Compared by address: the root must hand out the French strings object itself.
    EXPECT_EQ(&l10nOf(shell.root()), &FrenchStrings::instance());
    EXPECT_EQ(headers.language(), "fr");
    EXPECT_EQ(engine.uiLanguage(), "fr");
    EXPECT_EQ(DesignContext::of(&engine)->theme()->language(), "fr");

    ContainerSettingsState settings(*shell.container());
    // Changing the language now must reach the same five places without a new start. `language`
    // and `headers` were taken before the change, so the same objects have to show it.
    test::waitFor(setLocale(&settings, OstrelLocale::en));
    EXPECT_EQ(language.language(), OstrelLocale::en);
    EXPECT_EQ(&l10nOf(shell.root()), &EnglishStrings::instance());
    EXPECT_EQ(headers.language(), "en");
    EXPECT_EQ(engine.uiLanguage(), "en");
    EXPECT_EQ(DesignContext::of(&engine)->theme()->language(), "en");
}

TEST_F(HostFixture, TheRootWarmsTheLiveGroupsAndFollowsTheAccountsSourceChanges)
{
    // Start-up screens only: no screen of the main app reads the live groups.
    AppShell shell(AppEmbedding{&engine, view.get(), &windowManager}, scheduler);
    test::waitFor(runAppShell(&shell));
    StateContainer& container = *shell.container();
    // Marks the source as playing on the main player, which has to hold the warming back.
    container.notifier(activePlaybackSourceMap).setState({{kPlayerMainLeaseKind, QStringLiteral("remote")}});

    // A source another device added arrives through the account; its sync waits the spread delay.
    SyncChange change;
    change.kind = SyncEntity::source;
    change.identity = sourceSyncIdentity(QStringLiteral("remote"));
    change.updatedAt = Micros(4'102'444'800'000'000); // 2100: never seen late
    change.data = QJsonObject{{"name", "Remote"},
                              {"source_type", "m3u"},
                              {"config_values", QJsonObject{{"m3uUrl", "http://127.0.0.1:1/list.m3u"}}},
                              {"is_active", true},
                              {"sort_order", 1}};
    test::waitFor(container.read(sourceRecordsStoreHolder)->applySourceChange(change));
    // Nothing in this test advances the scheduler, so the delayed sync stays pending and does not
    // try the address.
    EXPECT_TRUE(container.read(backgroundSourceSyncSource)->hasPendingSyncRequest(QStringLiteral("remote")));

    container.invalidateState(sourceListState);
    const SourceRecordList listed = test::waitFor(container.future(sourceListState));
    ASSERT_EQ(listed.size(), 1);
    container.notifier(liveCatalogRevision).nextSequenceNumber();
    QCoreApplication::processEvents();
    // Asks whether the list was built and does not read it, as a read would build it and spoil the
    // check.
    EXPECT_FALSE(container.exists(liveGroupList)) << "never while one of the sources plays";

    container.notifier(activePlaybackSourceMap).setState({});
    // A second new revision gives the root another occasion to warm the list, this time with
    // nothing playing.
    container.notifier(liveCatalogRevision).nextSequenceNumber();
    EXPECT_TRUE(test::spinUntil([&] { return container.exists(liveGroupList); }));
    test::waitFor(container.future(liveGroupList));
}
