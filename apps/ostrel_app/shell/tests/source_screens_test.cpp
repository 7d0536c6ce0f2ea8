// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "core/app_language.h"
#include "core/app_toasts.h"
#include "focus/focus_item_core.h"
#include "folders/folders.h"
#include "guide/guide_refresh_state.h"
#include "guide/guide_store.h"
#include "guide/guide_store_state.h"
#include "secure_store/memory_secure_store.h"
#include "settings/settings_state.h"
#include "shell/tests/shell_fixture.h"
#include "sources/source_errors.h"
#include "sources/source_issues.h"
#include "sources/source_ops_state.h"
#include "sources/source_screens_state.h"
#include "sources/source_state.h"
#include "sources/source_sync_state.h"
#include "sources/tests/source_test_support.h"
#include "sqlite/database.h"
#include "support/fake_http_server.h"
#include "support/fake_xtream_panel.h"
#include "support/qml_harness.h"
#include "support/qt_print.h"
#include "support/ready_task.h"
#include "sync/sync_op_queue.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QQmlProperty>
#include <QQuickItem>
#include <QtTest/QTest>

#include <gtest/gtest.h>

using namespace ostrel;
using namespace ostrel::test;
using namespace std::chrono_literals;

namespace {

// Spins the event loop until `done` holds or 20 s pass.
template <typename F> bool eventually(F done)
{
    QDeadlineTimer deadline(20s);
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

class SourceScreensTest : public ::testing::Test, public SourceStoreHarness {
protected:
    // What a fixture adds to the container.
    virtual std::vector<Override> moreOverrides() { return {}; }
    void SetUp() override
    {
        std::vector<Override> overrides{
            settingsRepositorySource.overrideWith(
                [this](Ref&) { return SettingsRepository(*preferences, reporter, {}, {}, clock); }),
            sourceSecretKeeperSource.overrideWith(
                [this](Ref&) { return std::make_shared<SourceSecretKeeper>(keychain); }),
            syncOpQueueSource.overrideWith(
                [](Ref&) { return SyncOpQueueCallback([](SyncOp) { return test::readyDone(); }); }),
        };
        for (Override& more : moreOverrides())
            overrides.push_back(std::move(more));
        container = std::make_unique<StateContainer>(scheduler, std::move(overrides));
        container->attach(harness.engine());
        AppLanguage::of(harness.engine()).setLanguage(OstrelLocale::en);
    }
    void TearDown() override
    {
        // An index job a screen started would otherwise resume after the container is gone.
        if (container->exists(backgroundSourceSyncSource))
            test::waitFor(container->read(backgroundSourceSyncSource)->stopSourceSyncs());
        test::waitFor(container->read(sourceSearchIndexStoreSource)->closeStoreDatabase());
    }

    std::shared_ptr<SourceRecordsStore> store() { return container->read(sourceRecordsStoreHolder); }
    void put(const SourceRecord& record) { test::waitFor(store()->upsertSourceRecord(record)); }

    // A screen of the sources module on a surface, with its route values.
    bool show(const char* screen, const QString& surface, const QString& extra = {})
    {
        const QByteArray qml = QStringLiteral(R"(
import QtQuick
import Ostrel.Design
import Ostrel.Sources
Item {
    Component.onCompleted: Theme.surface = "%1"
    Rectangle { anchors.fill: parent; color: Theme.backdrop }
    %2 { objectName: "screen"; anchors.fill: parent; %3 }
})")
                                   .arg(surface, QString::fromLatin1(screen), extra)
                                   .toUtf8();
        return harness.loadData(qml, {}, QSize(1280, 900));
    }
    QQuickItem* item(const QString& name) { return harness.find<QQuickItem>(name); }
    bool shown(const QString& name)
    {
        QQuickItem* found = item(name);
        return found && found->isVisible() && found->height() > 0;
    }
    void click(const QString& name)
    {
        QQuickItem* target = item(name);
        ASSERT_TRUE(target) << name.toStdString();
        const QPoint at = target->mapToScene(QPointF(target->width() / 2, target->height() / 2)).toPoint();
        QTest::mouseClick(harness.window(), Qt::LeftButton, {}, at);
        harness.settle();
    }
    void shot(const QString& test, const QString& name)
    {
        const QString folder = QStringLiteral(OSTREL_SCREENSHOT_DIR) + QLatin1Char('/') + test;
        QDir().mkpath(folder);
        harness.savePng(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
    }
    SourceRecordList stored() { return test::waitFor(store()->listVisibleSourceRecords()); }

    ScopedFoldersRoot root{dir.path()};
    std::shared_ptr<MemorySecureStore> keychain = std::make_shared<MemorySecureStore>();
    QmlHarness harness;
    std::unique_ptr<StateContainer> container;
};

TEST_F(SourceScreensTest, DraggingTheFirstOfThreeRowsToTheEndStoresTheNewOrder)
{
    put(sourceRecord(QStringLiteral("a"), QStringLiteral("Alpha"), 0));
    put(sourceRecord(QStringLiteral("b"), QStringLiteral("Bravo"), 1));
    SourceRecord c = sourceRecord(QStringLiteral("c"), QStringLiteral("Charlie"), 2);
    c.indexState = SourceIndexState::error;
    c.lastErrorCode = QStringLiteral("HTTP_503");
    put(c);
    ASSERT_TRUE(show("SourceListScreen", QStringLiteral("desktop"))) << harness.errors().toStdString();
    ASSERT_TRUE(eventually([&] { return item(QStringLiteral("source-row:c")) != nullptr; }));
    harness.settle();
    shot(QStringLiteral("SourcesList"), QStringLiteral("desktop-before"));
    EXPECT_TRUE(eventually([&] {
        QQuickItem* row = item(QStringLiteral("source-row:c"));
        return row && row->property("subtitle").toString().endsWith(QStringLiteral("Link refused"));
    }));

    // Pointer down on the first row's handle, down past the last row, then up.
    QQuickItem* handle = item(QStringLiteral("source-handle:a"));
    ASSERT_TRUE(handle);
    const qreal rowHeight = item(QStringLiteral("source-row:a"))->height();
    QPoint at = handle->mapToScene(QPointF(handle->width() / 2, handle->height() / 2)).toPoint();
    QTest::mousePress(harness.window(), Qt::LeftButton, {}, at);
    for (int step = 1; step <= 10; ++step)
        QTest::mouseMove(harness.window(), at + QPoint(0, int(step * rowHeight * 2.1 / 10)));
    QTest::mouseRelease(harness.window(), Qt::LeftButton, {}, at + QPoint(0, int(rowHeight * 2.1)));

    ASSERT_TRUE(eventually([&] {
        return idsOf(stored()) == QStringList({"b", "c", "a"});
    })) << idsOf(stored()).join(',').toStdString();
    QList<qint64> orders;
    for (const SourceRecord& record : stored())
        orders.append(record.sortOrder);
    EXPECT_EQ(orders, (QList<qint64>{0, 1, 2}));
    harness.settle();
    shot(QStringLiteral("SourcesList"), QStringLiteral("desktop-after-drag"));

    // Switching a source off stores it.
    click(QStringLiteral("source-switch:b"));
    EXPECT_TRUE(eventually([&] { return !stored().first().isActive; }));
}

TEST_F(SourceScreensTest, TvUpButtonOfTheFirstRowDoesNothingAndDownMovesIt)
{
    put(sourceRecord(QStringLiteral("a"), QStringLiteral("Alpha"), 0));
    put(sourceRecord(QStringLiteral("b"), QStringLiteral("Bravo"), 1));
    ASSERT_TRUE(show("SourceListScreen", QStringLiteral("tv"))) << harness.errors().toStdString();
    ASSERT_TRUE(eventually([&] { return item(QStringLiteral("source-move:a:up")) != nullptr; }));
    harness.settle();
    shot(QStringLiteral("SourcesListTv"), QStringLiteral("tv"));
    click(QStringLiteral("source-move:a:up"));
    click(QStringLiteral("source-move:a:down"));
    EXPECT_TRUE(eventually([&] { return idsOf(stored()) == QStringList({"b", "a"}); }));
}

TEST_F(SourceScreensTest, TheListAcknowledgesTheActiveSourcesNeedingAttentionThatItShows)
{
    SourceRecord failing = sourceRecord(QStringLiteral("a"), QStringLiteral("Alpha"), 0);
    failing.indexState = SourceIndexState::error;
    failing.lastIndexError = QStringLiteral("AUTH_FAILED");
    SourceRecord off = sourceRecord(QStringLiteral("b"), QStringLiteral("Bravo"), 1);
    off.indexState = SourceIndexState::error;
    off.isActive = false;
    SourceRecord empty = sourceRecord(QStringLiteral("c"), QStringLiteral("Charlie"), 2);
    empty.indexState = SourceIndexState::empty;
    put(failing);
    put(off);
    put(empty);
    put(sourceRecord(QStringLiteral("d"), QStringLiteral("Delta"), 3));
    ASSERT_TRUE(eventually([&] { return container->read(unacknowledgedSourceIssues).size() == 2; }));

    ASSERT_TRUE(show("SourceListScreen", QStringLiteral("mobile"))) << harness.errors().toStdString();
    // The list acknowledges after its frame, on the app's scheduler.
    ASSERT_TRUE(eventually([&] {
        scheduler.runDue();
        return container->read(unacknowledgedSourceIssues).empty();
    }));
    const SourceIssueSeenMap seen = container->read(sourceIssueSeenMap).dataValue().value_or(SourceIssueSeenMap{});
    EXPECT_EQ(seen, (SourceIssueSeenMap{{QStringLiteral("a"), sourceStatusKey(failing)},
                                        {QStringLiteral("c"), sourceStatusKey(empty)}}));
    harness.settle();
    shot(QStringLiteral("SourcesListMobile"), QStringLiteral("mobile"));
}

// On the desktop a source open in place of the list: when it fails there (its sync from its own
// pane), the hidden list does not count the failure as seen; the list shown again does.
TEST_F(SourceScreensTest, AFailureSeenOnlyOnASourcesPaneIsAcknowledgedWhenTheListShowsAgain)
{
    SourceRecord source = sourceRecord(QStringLiteral("a"), QStringLiteral("Alpha"), 0);
    put(source);
    ASSERT_TRUE(show("SourceListScreen", QStringLiteral("desktop"))) << harness.errors().toStdString();
    ASSERT_TRUE(eventually([&] { return item(QStringLiteral("source-row:a")) != nullptr; }));
    harness.settle();
    click(QStringLiteral("source-row:a"));
    ASSERT_TRUE(eventually([&] { return shown(QStringLiteral("source-detail:header")); }));

    source.indexState = SourceIndexState::error;
    source.lastIndexError = QStringLiteral("NETWORK_ERROR");
    put(source);
    container->invalidateState(sourceListState);
    ASSERT_TRUE(eventually([&] { return container->read(unacknowledgedSourceIssues).size() == 1; }));
    for (int i = 0; i < 5; ++i) {
        scheduler.runDue();
        harness.settle(20);
    }
    EXPECT_EQ(container->read(unacknowledgedSourceIssues).size(), 1) << "the list under the pane took it as seen";

    item(QStringLiteral("screen"))->setProperty("selectedSourceId", QString());
    ASSERT_TRUE(eventually([&] {
        scheduler.runDue();
        return container->read(unacknowledgedSourceIssues).empty();
    }));
}

TEST_F(SourceScreensTest, ASwitchThatCannotBeStoredShowsTheFloatingNoticeAndFollowsTheStoredState)
{
    // A catalogue file that cannot be opened: switching a playlist off cannot clear its rows.
    ASSERT_TRUE(QDir().mkpath(QDir(Folders::applicationSupport()).filePath(QStringLiteral("ostrel_source_search.db"))));
    SourceRecord playlist = sourceRecord(QStringLiteral("m1"), QStringLiteral("Playlist"));
    playlist.type = SourceKind::m3u();
    playlist.configValues = {{QStringLiteral("m3uUrl"), QStringLiteral("http://127.0.0.1:9/list.m3u")}};
    put(playlist);
    ASSERT_TRUE(show("SourceListScreen", QStringLiteral("desktop"))) << harness.errors().toStdString();
    ASSERT_TRUE(eventually([&] { return item(QStringLiteral("source-switch:m1")) != nullptr; }));
    harness.settle();

    click(QStringLiteral("source-switch:m1"));
    ASSERT_TRUE(eventually([&] { return !container->read(appToastsSource).empty(); }));
    const AppToast toast = container->read(appToastsSource).front();
    EXPECT_EQ(toast.kind, AppNotificationKind::error);
    EXPECT_EQ(toast.titleFor(l10nOf(harness.root())), QStringLiteral("Something went wrong."));
    EXPECT_TRUE(eventually([&] { return item(QStringLiteral("source-switch:m1"))->property("checked") == false; }));
    EXPECT_FALSE(stored().first().isActive);
}

// A screen inside the TV focus shell, as the router wraps a page on TV (the surface is known
// before the page is built: see tvSurfaceFirst).
QByteArray tvPage(const char* screen, const QString& extra)
{
    return QStringLiteral(R"(
import QtQuick
import Ostrel.Design
import Ostrel.Design.Focus
import Ostrel.Sources
Item {
    Rectangle { anchors.fill: parent; color: Theme.backdrop }
    TvFocusShell {
        anchors.fill: parent
        tv: true
        %1 { objectName: "screen"; anchors.fill: parent; %2 }
    }
})")
        .arg(QString::fromLatin1(screen), extra)
        .toUtf8();
}

bool tvSurfaceFirst(QmlHarness& harness)
{
    return harness.loadData(
        "import QtQuick\nimport Ostrel.Design\nItem { Component.onCompleted: Theme.surface = \"tv\" }");
}

QString focusedId(QQuickWindow* window)
{
    for (QQuickItem* at = window->activeFocusItem(); at; at = at->parentItem())
        if (auto* core = qobject_cast<FocusItemCore*>(at))
            return core->focusId();
    return QStringLiteral("<none>");
}

TEST_F(SourceScreensTest, TvKeysWalkTheDetailAndTheDeleteDialogStartsOnCancel)
{
    SourceRecord record = sourceRecord(QStringLiteral("xt"), QStringLiteral("Panel"));
    record.type = SourceKind::xtream();
    put(record);
    ASSERT_TRUE(tvSurfaceFirst(harness));
    ASSERT_TRUE(
        harness.loadData(tvPage("SourceDetailScreen", QStringLiteral("route: ({ id: \"xt\" })")), {}, QSize(1280, 720)))
        << harness.errors().toStdString();
    ASSERT_TRUE(eventually([&] { return focusedId(harness.window()) == QStringLiteral("source-detail:enabled"); }))
        << focusedId(harness.window()).toStdString();

    const QStringList walk = {"source-detail:single-device", "source-detail:sync", "source-detail:refresh-epg",
                              "source-detail:edit", "source-detail:delete"};
    for (const QString& next : walk) {
        harness.sendKey(Qt::Key_Down);
        EXPECT_TRUE(eventually([&] { return focusedId(harness.window()) == next; }))
            << next.toStdString() << " / " << focusedId(harness.window()).toStdString();
    }
    harness.sendKey(Qt::Key_Return);
    ASSERT_TRUE(eventually([&] { return shown(QStringLiteral("source-detail:confirm")); }));
    EXPECT_TRUE(item(QStringLiteral("source-detail:confirm-tv-root")));
    EXPECT_TRUE(eventually([&] {
        return focusedId(harness.window()) == QStringLiteral("source-detail:cancel-delete");
    })) << focusedId(harness.window()).toStdString();
    harness.settle();
    shot(QStringLiteral("SourceDetailTv"), QStringLiteral("confirm"));

    // Cancel keeps the source and gives the focus back to "Delete"; confirming removes it.
    harness.sendKey(Qt::Key_Return);
    EXPECT_TRUE(eventually([&] { return !shown(QStringLiteral("source-detail:confirm")); }));
    EXPECT_EQ(focusedId(harness.window()), QStringLiteral("source-detail:delete"));
    EXPECT_EQ(idsOf(stored()), QStringList{QStringLiteral("xt")});
    harness.sendKey(Qt::Key_Return);
    ASSERT_TRUE(
        eventually([&] { return focusedId(harness.window()) == QStringLiteral("source-detail:cancel-delete"); }));
    harness.sendKey(Qt::Key_Right);
    EXPECT_TRUE(
        eventually([&] { return focusedId(harness.window()) == QStringLiteral("source-detail:confirm-delete"); }));
    const qint64 liveRevision = container->read(liveCatalogRevision);
    harness.sendKey(Qt::Key_Return);
    EXPECT_TRUE(eventually([&] { return stored().isEmpty(); }));
    // The purge that follows ends before the fixture goes.
    EXPECT_TRUE(eventually([&] { return container->read(liveCatalogRevision) > liveRevision; }));
}

TEST_F(SourceScreensTest, TvKeysReorderTheListWithTheRowButtons)
{
    put(sourceRecord(QStringLiteral("a"), QStringLiteral("Alpha"), 0));
    put(sourceRecord(QStringLiteral("b"), QStringLiteral("Bravo"), 1));
    ASSERT_TRUE(tvSurfaceFirst(harness));
    ASSERT_TRUE(harness.loadData(tvPage("SourceListScreen", QString()), {}, QSize(1280, 720)))
        << harness.errors().toStdString();
    ASSERT_TRUE(eventually([&] { return focusedId(harness.window()) == QStringLiteral("sources:row:a"); }))
        << focusedId(harness.window()).toStdString();
    // Right reaches the row's buttons: up (disabled on the first row), then down.
    harness.sendKey(Qt::Key_Right);
    ASSERT_TRUE(eventually([&] { return focusedId(harness.window()) == QStringLiteral("sources:move:a:up"); }))
        << focusedId(harness.window()).toStdString();
    harness.sendKey(Qt::Key_Return);
    harness.sendKey(Qt::Key_Right);
    ASSERT_TRUE(eventually([&] { return focusedId(harness.window()) == QStringLiteral("sources:move:a:down"); }))
        << focusedId(harness.window()).toStdString();
    harness.sendKey(Qt::Key_Return);
    EXPECT_TRUE(eventually([&] { return idsOf(stored()) == QStringList({"b", "a"}); }));
    // The focus stays on the moved row's button.
    EXPECT_TRUE(eventually([&] { return focusedId(harness.window()) == QStringLiteral("sources:move:a:down"); }))
        << focusedId(harness.window()).toStdString();
    harness.settle();
    // The picture shows the focus ring once it has grown in.
    QQuickItem* moved = item(QStringLiteral("source-move:a:down"));
    QQuickItem* ring = moved ? moved->findChild<QQuickItem*>(QStringLiteral("focus-ring")) : nullptr;
    ASSERT_NE(ring, nullptr);
    EXPECT_TRUE(eventually([&] { return QQmlProperty::read(ring, QStringLiteral("border.width")).toReal() >= 2.5; }));
    shot(QStringLiteral("SourcesListTv"), QStringLiteral("tv-after-move"));
}

TEST_F(SourceScreensTest, DetailBannersFollowTheSourceState)
{
    struct Case {
        const char* name;
        SourceIndexState state;
        bool active;
        std::optional<QString> indexError;
        std::optional<QString> errorCode;
        std::optional<SourceIndexWaitReason> block;
        QStringList visible;
        QStringList hidden;
        QString errorTitle;
        // The banner's lines: the index error in words, never its code.
        QString errorLines = {};
    };
    const std::vector<Case> cases = {
        {"unreachable",
         SourceIndexState::error,
         true,
         QStringLiteral("NETWORK_ERROR"),
         std::nullopt,
         std::nullopt,
         {"source-detail:error-banner"},
         {"source-detail:empty"},
         {},
         QStringLiteral("We couldn't reach this source. Check the URL and your connection.")},
        {"error",
         SourceIndexState::error,
         true,
         std::nullopt,
         QStringLiteral("HTTP_503"),
         std::nullopt,
         {"source-detail:error-banner"},
         {"source-detail:empty", "source-detail:disabled"},
         "Link refused"},
        {"empty",
         SourceIndexState::empty,
         true,
         QStringLiteral("EMPTY_PLAYLIST"),
         std::nullopt,
         std::nullopt,
         {"source-detail:empty"},
         {"source-detail:error-banner"},
         {}},
        {"disabled-limit",
         SourceIndexState::error,
         false,
         QStringLiteral("CONNECTION_LIMIT"),
         std::nullopt,
         SourceIndexWaitReason::connectionLimit,
         {"source-detail:disabled"},
         {"source-detail:index-wait", "source-detail:error-banner"},
         {}},
        {"active-limit",
         SourceIndexState::error,
         true,
         QStringLiteral("CONNECTION_LIMIT"),
         std::nullopt,
         SourceIndexWaitReason::connectionLimit,
         {"source-detail:index-wait"},
         {"source-detail:error-banner", "source-detail:disabled"},
         {}},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.name);
        SourceRecord record = sourceRecord(QString::fromLatin1(tc.name), QStringLiteral("Panel"));
        record.type = SourceKind::xtream();
        record.configValues = {{QStringLiteral("baseUrl"), QStringLiteral("http://panel.example:8080")},
                               {QStringLiteral("username"), QStringLiteral("viewer")}};
        record.indexState = tc.state;
        record.isActive = tc.active;
        record.lastIndexError = tc.indexError;
        record.lastErrorCode = tc.errorCode;
        put(record);
        container->invalidateState(sourceListState);
        SourceSyncBlocks blocks;
        if (tc.block)
            blocks[record.id] = SourceSyncBlock{*tc.block, Micros(1), {}};
        container->notifier(sourceSyncBlocks).setState(blocks);
        ASSERT_TRUE(show("SourceDetailScreen", QStringLiteral("desktop"),
                         QStringLiteral("route: ({ id: \"%1\" })").arg(record.id)))
            << harness.errors().toStdString();
        ASSERT_TRUE(eventually([&] { return shown(tc.visible.first()); }));
        harness.settle();
        for (const QString& name : tc.visible)
            EXPECT_TRUE(shown(name)) << name.toStdString();
        for (const QString& name : tc.hidden)
            EXPECT_FALSE(shown(name)) << name.toStdString();
        auto* state = harness.root()->findChild<SourceDetailState*>();
        ASSERT_TRUE(state);
        if (!tc.errorTitle.isEmpty()) {
            EXPECT_EQ(state->errorTitle(), tc.errorTitle);
        }
        if (!tc.errorLines.isEmpty()) {
            EXPECT_EQ(state->errorLines(), tc.errorLines);
        }
        // The stored password never shows.
        EXPECT_EQ(item(QStringLiteral("source-config:Password"))->property("text").toString(),
                  QStringLiteral("••••••••"));
        shot(QStringLiteral("SourceDetailBanners"), QString::fromLatin1(tc.name));
    }
}

// A playlist or add-on address that holds credentials shows them masked, as the panel password
// is, once the keychain has given it back; the edit form keeps the address to change it.
TEST_F(SourceScreensTest, AnAddressWithCredentialsShowsThemMaskedAndTheEditFormKeepsIt)
{
    const struct {
        const char* name;
        SourceKind kind;
        const char* key;
        const char* label;
        const char* field;
        const char* address;
        const char* shown;
    } cases[] = {
        {"panel-list", SourceKind::m3u(), "m3uUrl", "Playlist URL", "m3u:url",
         "http://panel.example:8080/get.php?username=viewer&password=s3cretpw&type=m3u_plus&output=ts",
         "http://panel.example:8080/get.php?username=viewer&password=••••••••&type=m3u_plus&output=ts"},
        {"user-info", SourceKind::m3u(), "m3uUrl", "Playlist URL", "m3u:url",
         "http://viewer:s3cretpw@lists.example/tv.m3u", "http://viewer:••••••••@lists.example/tv.m3u"},
        {"token", SourceKind::m3u(), "m3uUrl", "Playlist URL", "m3u:url", "https://lists.example/tv.m3u?token=s3cretpw",
         "https://lists.example/tv.m3u?token=••••••••"},
        {"addon", SourceKind::stremio(), "baseUrl", "Addon URL", "addon:url",
         "https://addon.example/s3cretpw/manifest.json", "https://addon.example/••••••••/manifest.json"},
        {"plain", SourceKind::m3u(), "m3uUrl", "Playlist URL", "m3u:url", "http://lists.example/tv.m3u",
         "http://lists.example/tv.m3u"},
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.name);
        SourceRecord record = sourceRecord(QString::fromLatin1(tc.name), QStringLiteral("Playlist"));
        record.type = tc.kind;
        record.configValues = {{QString::fromLatin1(tc.key), QString::fromLatin1(tc.address)}};
        put(record);
        // The keychain's answer is in the record from now on.
        ASSERT_TRUE(test::waitFor(store()->findSourceRecord(record.id)));
        container->invalidateState(sourceListState);
        ASSERT_TRUE(show("SourceDetailScreen", QStringLiteral("desktop"),
                         QStringLiteral("route: ({ id: \"%1\" })").arg(record.id)))
            << harness.errors().toStdString();
        const QString row = QStringLiteral("source-config:") + QString::fromLatin1(tc.label);
        ASSERT_TRUE(eventually([&] { return shown(row); }));
        harness.settle();
        EXPECT_EQ(item(row)->property("text").toString(), QString::fromUtf8(tc.shown));
        shot(QStringLiteral("SourceDetailMaskedAddress"), QString::fromLatin1(tc.name));

        ASSERT_TRUE(show("SourceEditScreen", QStringLiteral("desktop"),
                         QStringLiteral("route: ({ id: \"%1\" })").arg(record.id)))
            << harness.errors().toStdString();
        const QString field = QString::fromLatin1(tc.field);
        ASSERT_TRUE(eventually([&] { return shown(field) && !item(field)->property("text").toString().isEmpty(); }));
        EXPECT_EQ(item(field)->property("text").toString(), QString::fromLatin1(tc.address));
    }
}

TEST_F(SourceScreensTest, DeletingASourceOnItsOwnPageLeavesForTheList)
{
    for (const bool besideFirst : {false, true}) {
        SCOPED_TRACE(besideFirst ? "opened beside the list first" : "opened from the list");
        ShellFixture shell(AppSurface::desktop,
                           {
                               settingsRepositorySource.overrideWith(
                                   [this](Ref&) { return SettingsRepository(*preferences, reporter, {}, {}, clock); }),
                               sourceSecretKeeperSource.overrideWith(
                                   [this](Ref&) { return std::make_shared<SourceSecretKeeper>(keychain); }),
                               syncOpQueueSource.overrideWith(
                                   [](Ref&) { return SyncOpQueueCallback([](SyncOp) { return test::readyDone(); }); }),
                           });
        ASSERT_TRUE(shell.loaded) << shell.harness.errors().toStdString();
        SourceRecord record = sourceRecord(QStringLiteral("pl"), QStringLiteral("Playlist"));
        record.type = SourceKind::m3u();
        record.configValues = {{QStringLiteral("m3uUrl"), QStringLiteral("http://127.0.0.1:9/list.m3u")}};
        test::waitFor(shell.container->read(sourceRecordsStoreHolder)->upsertSourceRecord(record));
        SourceRecord other = record;
        other.id = QStringLiteral("other");
        other.name = QStringLiteral("Other");
        other.sortOrder = 1;
        test::waitFor(shell.container->read(sourceRecordsStoreHolder)->upsertSourceRecord(other));
        // Written behind the screens' back: the list the home keeps is read again, as after
        // the app's own writes.
        shell.container->invalidateState(sourceListState);
        shell.router().push(QStringLiteral("/settings/sources"));
        if (!besideFirst)
            shell.router().push(QStringLiteral("/settings/sources/pl"));
        shell.advance(1000);
        auto press = [&](const char* name) {
            QQuickItem* target = nullptr;
            EXPECT_TRUE(eventually([&] {
                shell.advance(50);
                target = shell.find(name);
                return target && target->isVisible();
            })) << name;
            if (!target)
                return;
            const QPoint at = target->mapToScene(QPointF(target->width() / 2, target->height() / 2)).toPoint();
            QTest::mouseClick(shell.harness.window(), Qt::LeftButton, {}, at);
            shell.advance(500);
        };
        if (besideFirst) {
            // The source opens beside the list, then on its own page (as the add result's
            // "Open the source" does).
            press("source-row:pl");
            shell.router().push(QStringLiteral("/settings/sources/pl"));
            shell.advance(1000);
        }
        const qint64 liveRevision = shell.container->read(liveCatalogRevision);
        press("source-detail:delete");
        press("source-detail:confirm-delete");
        EXPECT_TRUE(eventually([&] {
            shell.advance(50);
            return shell.state->path() == QStringLiteral("/settings/sources");
        })) << shell.state->path().toStdString();
        // The source's page goes once it has left; the list stays alone.
        EXPECT_TRUE(eventually([&] {
            shell.advance(50);
            return shell.find("route:settings-source") == nullptr &&
                   shell.find("route:settings-sources-edit") == nullptr;
        }));
        shell.shot(QStringLiteral("SourceDeleteLeaves"),
                   besideFirst ? QStringLiteral("beside-first") : QStringLiteral("plain"));
        QQuickItem* list = shell.find("route:settings-sources");
        EXPECT_TRUE(list && list->isVisible());
        QQuickItem* remaining = shell.find("source-row:other");
        EXPECT_TRUE(remaining && remaining->isVisible());
        EXPECT_EQ(shell.find("source-row:pl"), nullptr);
        // The purge that follows the delete ends before the app goes.
        EXPECT_TRUE(eventually([&] {
            shell.advance(50);
            return shell.container->read(liveCatalogRevision) > liveRevision;
        }));
    }
}

TEST_F(SourceScreensTest, TheBackControlAboveTheSourceNameLeadsToTheList)
{
    ShellFixture shell(AppSurface::desktop, {
                                                settingsRepositorySource.overrideWith([this](Ref&) {
                                                    return SettingsRepository(*preferences, reporter, {}, {}, clock);
                                                }),
                                                sourceSecretKeeperSource.overrideWith([this](Ref&) {
                                                    return std::make_shared<SourceSecretKeeper>(keychain);
                                                }),
                                            });
    ASSERT_TRUE(shell.loaded) << shell.harness.errors().toStdString();
    SourceRecord record = sourceRecord(QStringLiteral("pl"), QStringLiteral("Playlist"));
    record.type = SourceKind::m3u();
    record.configValues = {{QStringLiteral("m3uUrl"), QStringLiteral("http://127.0.0.1:9/list.m3u")}};
    test::waitFor(shell.container->read(sourceRecordsStoreHolder)->upsertSourceRecord(record));
    shell.container->invalidateState(sourceListState);
    // Reached straight from elsewhere (as the add result's "Open the source" does).
    shell.router().go(QStringLiteral("/settings/sources/pl"));
    QQuickItem* back = nullptr;
    ASSERT_TRUE(eventually([&] {
        shell.advance(50);
        back = shell.find("source-detail:back-link");
        QQuickItem* title = shell.find("source-detail:title");
        return back && back->isVisible() && title && title->property("text") == QStringLiteral("Playlist");
    }));
    QQuickItem* title = shell.find("source-detail:title");
    EXPECT_LT(back->mapToScene(QPointF()).y(), title->mapToScene(QPointF()).y());
    const QPoint at = back->mapToScene(QPointF(back->width() / 2, back->height() / 2)).toPoint();
    QTest::mouseClick(shell.harness.window(), Qt::LeftButton, {}, at);
    EXPECT_TRUE(eventually([&] {
        shell.advance(50);
        return shell.state->path() == QStringLiteral("/settings/sources");
    })) << shell.state->path().toStdString();
}

TEST_F(SourceScreensTest, AMissingSourceShowsItsPanelUnderTheBackControlAndTitle)
{
    for (const QString surface : {QStringLiteral("desktop"), QStringLiteral("mobile"), QStringLiteral("tv")}) {
        SCOPED_TRACE(surface.toStdString());
        ASSERT_TRUE(show("SourceDetailScreen", surface, QStringLiteral("route: ({ id: \"gone\" })")))
            << harness.errors().toStdString();
        ASSERT_TRUE(eventually([&] { return shown(QStringLiteral("source-detail:missing")); }));
        harness.settle(300);
        QQuickItem* title = item(QStringLiteral("source-detail:title"));
        ASSERT_TRUE(title && title->isVisible());
        QQuickItem* panel = item(QStringLiteral("source-detail:missing"));
        EXPECT_GE(panel->mapToScene(QPointF()).y(), title->mapToScene(QPointF(0, title->height())).y());
        QQuickItem* back = item(QStringLiteral("source-detail:back-link"));
        // TV goes back with the remote's Back key; the others show the control above the title.
        EXPECT_EQ(back && back->isVisible(), surface != u"tv");
        shot(QStringLiteral("SourceDetailMissing"), surface);
    }
}

class SourceDetailPanelTest : public SourceScreensTest {
protected:
    FakeHttpServer server;
    FakeXtreamPanel panel{server, FakeXtreamCatalogShape{.liveStreams = 40, .vodStreams = 30, .series = 5}};
};

TEST_F(SourceDetailPanelTest, DesktopDialogsAddAndEditAndTheListSelectsByTheirEnd)
{
    server.route(
        "GET", QStringLiteral("/list.m3u"),
        FakeResponse::text("#EXTM3U\n#EXTINF:-1 group-title=\"News\",News One\nhttp://127.0.0.1:1/live/1.ts\n"
                           "#EXTINF:-1 group-title=\"Films\",A Film (2001)\nhttp://127.0.0.1:1/movie/3.mp4\n"));
    server.route("GET", QStringLiteral("/empty.m3u"), FakeResponse::text("#EXTM3U\n"));
    ASSERT_TRUE(show("SourceListScreen", QStringLiteral("desktop"))) << harness.errors().toStdString();
    ASSERT_TRUE(eventually([&] { return shown(QStringLiteral("sources:empty-add")); }));
    QObject* screen = harness.find<QObject>(QStringLiteral("screen"));
    ASSERT_TRUE(screen);
    auto addPlaylist = [&](const QString& button, const QString& path) {
        click(button);
        ASSERT_TRUE(eventually([&] { return shown(QStringLiteral("source-type:m3u")); }));
        click(QStringLiteral("source-type:m3u"));
        ASSERT_TRUE(eventually([&] { return shown(QStringLiteral("m3u:url")); }));
        item(QStringLiteral("m3u:url"))->forceActiveFocus();
        harness.typeText(QString::fromLatin1(server.origin()) + path);
        harness.settle(200);
        shot(QStringLiteral("SourcesDialogs"), QStringLiteral("add-") + path.mid(1, path.indexOf('.') - 1));
        harness.sendKey(Qt::Key_Return);
        // The card has closed once it has faded out.
        ASSERT_TRUE(eventually([&] { return !shown(QStringLiteral("source-dialog")); }));
    };

    // A healthy new source: the dialog closes on the list.
    addPlaylist(QStringLiteral("sources:empty-add"), QStringLiteral("/list.m3u"));
    EXPECT_EQ(stored().size(), 1);
    EXPECT_EQ(screen->property("selectedSourceId").toString(), QString());
    ASSERT_TRUE(eventually([&] { return shown(QStringLiteral("source-row:") + stored().first().id); }));

    // One that could not be validated opens beside the list.
    addPlaylist(QStringLiteral("sources:add"), QStringLiteral("/empty.m3u"));
    ASSERT_EQ(stored().size(), 2);
    const QString emptyId = stored().last().id;
    EXPECT_EQ(screen->property("selectedSourceId").toString(), emptyId);
    ASSERT_TRUE(eventually([&] { return shown(QStringLiteral("source-detail:edit")); }));
    harness.settle(200);
    shot(QStringLiteral("SourcesDialogs"), QStringLiteral("unhealthy-opened"));

    // Its edit opens in the dialog too and, saved, leaves that source selected.
    click(QStringLiteral("source-detail:edit"));
    ASSERT_TRUE(eventually([&] { return shown(QStringLiteral("source-form:submit")); }));
    item(QStringLiteral("m3u:url"))->forceActiveFocus();
    harness.sendKey(Qt::Key_A, Qt::ControlModifier);
    harness.typeText(QString::fromLatin1(server.origin()) + QStringLiteral("/list.m3u"));
    harness.settle(200);
    shot(QStringLiteral("SourcesDialogs"), QStringLiteral("edit"));
    click(QStringLiteral("source-form:submit"));
    ASSERT_TRUE(eventually([&] { return !shown(QStringLiteral("source-dialog")); }));
    EXPECT_EQ(screen->property("selectedSourceId").toString(), emptyId);
    EXPECT_TRUE(shown(QStringLiteral("source-detail:edit")));
}

TEST_F(SourceDetailPanelTest, SyncFillsTheCountsAndDeleteRemovesTheSourceAndItsRows)
{
    SourceRecord record = sourceRecord(QStringLiteral("xt1"), QStringLiteral("My panel"));
    record.type = SourceKind::xtream();
    record.configValues = panel.config();
    put(record);
    ASSERT_TRUE(show("SourceDetailScreen", QStringLiteral("desktop"),
                     QStringLiteral("route: ({ id: \"xt1\" }); embedded: true; onClosed: objectName = \"closed\"")))
        << harness.errors().toStdString();
    ASSERT_TRUE(eventually([&] { return shown(QStringLiteral("source-detail:sync")); }));
    EXPECT_FALSE(shown(QStringLiteral("source-detail:counts")));

    click(QStringLiteral("source-detail:sync"));
    ASSERT_TRUE(eventually([&] { return shown(QStringLiteral("source-detail:counts")); }));
    harness.settle();
    EXPECT_TRUE(shown(QStringLiteral("source-count:Movies")));
    EXPECT_TRUE(shown(QStringLiteral("source-count:Channels")));
    shot(QStringLiteral("SourceDetailPanel"), QStringLiteral("synced"));

    // Cancelling changes nothing; confirming removes the source and what came from it.
    click(QStringLiteral("source-detail:delete"));
    shot(QStringLiteral("SourceDetailPanel"), QStringLiteral("confirm"));
    click(QStringLiteral("source-detail:cancel-delete"));
    EXPECT_EQ(idsOf(stored()), QStringList{QStringLiteral("xt1")});
    click(QStringLiteral("source-detail:delete"));
    const qint64 liveRevision = container->read(liveCatalogRevision);
    click(QStringLiteral("source-detail:confirm-delete"));
    ASSERT_TRUE(eventually([&] { return harness.find<QObject>(QStringLiteral("closed")) != nullptr; }));
    EXPECT_EQ(idsOf(stored()), QStringList());
    const std::shared_ptr<SourceSearchIndexStore> search = container->read(sourceSearchIndexStoreSource);
    EXPECT_TRUE(
        eventually([&] { return test::waitFor(search->countEntriesByKind(QStringLiteral("xt1"))).total == 0; }));
    Database live =
        Database::open(QDir(Folders::applicationSupport()).filePath(QStringLiteral("ostrel_live_catalog.db")));
    EXPECT_TRUE(eventually([&] {
        return live.queryValue<qint64>("SELECT COUNT(*) FROM live_channels WHERE source_id = ?",
                                       QStringLiteral("xt1")) == 0;
    }));
    EXPECT_TRUE(eventually([&] { return container->read(liveCatalogRevision) > liveRevision; }));
}

// The page's "Refresh EPG" reaches the app's guide: the panel's guide is downloaded and stored.
class SourceDetailGuideTest : public SourceScreensTest {
protected:
    std::vector<Override> moreOverrides() override
    {
        std::vector<Override> overrides = guideAppOverrides();
        overrides.push_back(guideMetaReaderState.overrideWith([this](Ref&) {
            return std::make_shared<GuideStore>(GuideStore::Options{
                .http = {},
                .reporter = &reporter,
                .clock = &clock,
                .supportDirectory = CatalogStoreBase::fixedDirectory(dir.path()),
            });
        }));
        return overrides;
    }
    void TearDown() override
    {
        SourceScreensTest::TearDown();
        test::waitFor(container->read(guideMetaReaderState)->resetGuideStore());
    }
    FakeHttpServer server;
};

TEST_F(SourceDetailGuideTest, RefreshEpgDownloadsThePanelsGuideIntoTheGuideStore)
{
    server.route("GET", QStringLiteral("/xmltv.php"),
                 FakeResponse::text(R"(<tv><channel id="one"><display-name>One</display-name></channel>
<programme channel="one" start="20231114210000 +0000" stop="20231114230000 +0000"><title>News</title></programme>
</tv>)")
                     .withGzip());
    SourceRecord record = sourceRecord(QStringLiteral("xt1"), QStringLiteral("My panel"));
    record.type = SourceKind::xtream();
    record.configValues = {{QStringLiteral("baseUrl"), QString::fromLatin1(server.origin())},
                           {QStringLiteral("username"), QStringLiteral("me")},
                           {QStringLiteral("password"), QStringLiteral("pw")}};
    put(record);
    ASSERT_TRUE(show("SourceDetailScreen", QStringLiteral("desktop"), QStringLiteral("route: ({ id: \"xt1\" })")))
        << harness.errors().toStdString();
    ASSERT_TRUE(eventually([&] { return shown(QStringLiteral("source-detail:refresh-epg")); }));
    click(QStringLiteral("source-detail:refresh-epg"));
    const std::shared_ptr<GuideStore> guides = container->read(guideMetaReaderState);
    ASSERT_TRUE(eventually(
        [&] { return test::waitFor(guides->guideStatus(QStringLiteral("xt1"))).state == EpgSyncState::ready; }));
    EXPECT_EQ(test::waitFor(guides->guideStatus(QStringLiteral("xt1"))).channelCount, 1);
    EXPECT_EQ(server.requestCount(QStringLiteral("/xmltv.php")), 1);
    // The guide database keeps where the guide came from, never the panel's password.
    const auto meta = test::waitFor(guides->guideMetaRow(QStringLiteral("xt1")));
    ASSERT_TRUE(meta);
    EXPECT_EQ(meta->fetchedUrl, QString::fromLatin1(server.origin()) + QStringLiteral("/xmltv.php"));
    EXPECT_TRUE(eventually([&] { return container->read(refreshingGuidesState).isEmpty(); }));
    shot(QStringLiteral("SourceDetailRefreshEpg"), QStringLiteral("refreshed"));
}

} // namespace
