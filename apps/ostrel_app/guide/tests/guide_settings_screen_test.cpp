// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "live/tests/live_screens_fixture.h"

#include "guide/guide_bindings_state.h"
#include "guide/guide_refresh.h"
#include "guide/guide_refresh_state.h"
#include "guide/guide_settings_state.h"
#include "guide/guide_sources.h"
#include "guide/guide_store_state.h"
#include "guide/now_next_state.h"

#include <QQmlProperty>
#include <QtTest/QTest>

#include <gtest/gtest.h>

using namespace ostrel;
using namespace ostrel::test;

namespace {

QCoro::Task<SourceRecordList> panelSource()
{
    co_return SourceRecordList{liveSource(QStringLiteral("a"), QStringLiteral("Panel"))};
}

QCoro::Task<SourceRecordList> noSource() { co_return SourceRecordList{}; }

QByteArray guideXml()
{
    const QString start = QDateTime::currentDateTimeUtc().addSecs(-1800).toString(QStringLiteral("yyyyMMddHHmmss"));
    const QString end = QDateTime::currentDateTimeUtc().addSecs(1800).toString(QStringLiteral("yyyyMMddHHmmss"));
    return QStringLiteral(R"(<?xml version="1.0" encoding="UTF-8"?>
<tv>
  <channel id="one.guide"><display-name>Chan 000-0001</display-name></channel>
  <channel id="four.guide"><display-name>CHAN 000 0004 HD</display-name></channel>
  <programme channel="one.guide" start="%1 +0000" stop="%2 +0000"><title>Le Journal</title></programme>
  <programme channel="four.guide" start="%1 +0000" stop="%2 +0000"><title>Météo</title></programme>
</tv>)")
        .arg(start, end)
        .toUtf8();
}

void clickOn(LiveScreensFixture& f, QQuickItem* target)
{
    ASSERT_TRUE(target);
    const QPoint at = target->mapToScene(QPointF(target->width() / 2, target->height() / 2)).toPoint();
    QTest::mouseClick(f.harness.window(), Qt::LeftButton, {}, at);
    f.harness.settle(20);
}

QStringList storedGuideIds(StateContainer& container)
{
    QStringList ids;
    const std::optional<LocalSettings> settings = container.read(settingsState).dataValue();
    for (const GuideLink& link :
         settings ? settings->guides.value_or(std::vector<GuideLink>{}) : std::vector<GuideLink>{})
        ids.append(link.id + (link.enabled ? QString() : QStringLiteral("(off)")));
    return ids;
}

TEST(GuideSettingsTexts, ElapsedTimeReadsInMinutesHoursOrDays)
{
    const struct {
        int minutes;
        const char* english;
        const char* french;
    } cases[] = {
        {0, "just now", "à l’instant"},
        {1, "1 minute ago", "il y a 1 minute"},
        {59, "59 minutes ago", "il y a 59 minutes"},
        {60, "1 hour ago", "il y a 1 heure"},
        {23 * 60 + 59, "23 hours ago", "il y a 23 heures"},
        {24 * 60, "yesterday", "hier"},
        {47 * 60 + 59, "yesterday", "hier"},
        {48 * 60, "2 days ago", "il y a 2 jours"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(relativeTimeText(EnglishStrings::instance(), std::chrono::minutes(c.minutes)),
                  QString::fromUtf8(c.english));
        EXPECT_EQ(relativeTimeText(FrenchStrings::instance(), std::chrono::minutes(c.minutes)),
                  QString::fromUtf8(c.french));
    }
}

// A guide row's status line: the channel count only when there are channels, the grouped number
// in the locale's form, and "Never synced" without an update time.
TEST(GuideSettingsTexts, ARowsSubtitleCountsChannelsOnlyWhenThereAreSome)
{
    using namespace std::chrono;
    const microseconds now = hours(24 * 400);
    const GuideStatus counted{QStringLiteral("g"), EpgSyncState::ready, now - minutes(5), 1234};
    const GuideStatus empty{QStringLiteral("g"), EpgSyncState::ready, now - hours(2), 0};
    const GuideStatus never{QStringLiteral("g"), EpgSyncState::stale, std::nullopt, 50};
    const struct {
        const GuideStatus* status;
        const char* english;
        const char* french;
    } cases[] = {
        {&counted, "1,234 channels · Updated 5 minutes ago", "1 234 chaînes · Mis à jour il y a 5 minutes"},
        {&empty, "Updated 2 hours ago", "Mis à jour il y a 2 heures"},
        {&never, "Never synced", "Jamais synchronisé"},
        {nullptr, "Never synced", "Jamais synchronisé"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(guideRowSubtitle(EnglishStrings::instance(), c.status, now), QString::fromUtf8(c.english));
        EXPECT_EQ(guideRowSubtitle(FrenchStrings::instance(), c.status, now)
                      .replace(QChar(0x202F), QChar(' '))
                      .replace(QChar(0x00A0), QChar(' ')),
                  QString::fromUtf8(c.french));
    }
}

// The "TV guide" page over the real guide store, downloading from a server on this machine.
// The guide page over a real catalogue and guide store, with a guide served on 127.0.0.1; the
// source "a" brings its own guide.
struct GuidePage {
    explicit GuidePage(AppSurface surface, bool withSource = true)
    {
        fillCatalog(*catalog, 1, 6);
        guideServer.route("GET", QStringLiteral("/guide.xml"), FakeResponse::text(guideXml()));
        gLiveSettings = LocalSettings{};
        fixture = std::make_unique<LiveScreensFixture>(
            surface, catalog, [withSource] { return withSource ? panelSource() : noSource(); },
            std::vector<Override>{guideMetaReaderState.overrideWithValue(guide),
                                  channelGuideBindingStoreState.overrideWithValue(bindings)});
    }
    LiveScreensFixture& f() { return *fixture; }
    QString guideAddress() const { return guideServer.url(QStringLiteral("/guide.xml")).toString(); }

    TempDir dir;
    std::shared_ptr<LiveCatalogStore> catalog =
        std::make_shared<LiveCatalogStore>(CatalogStoreBase::fixedDirectory(dir.path()));
    FakeClock guideClock;
    FakeHttpServer guideServer;
    std::shared_ptr<GuideStore> guide = std::make_shared<GuideStore>(
        GuideStore::Options{.http = std::make_shared<HttpClient>(),
                            .reporter = nullptr,
                            .clock = &guideClock,
                            .supportDirectory = CatalogStoreBase::fixedDirectory(dir.path())});
    std::shared_ptr<ChannelGuideBindingStore> bindings = std::make_shared<ChannelGuideBindingStore>(
        dir.file(QStringLiteral("ostrel_sync.db")), [] { return UserDataScope{}; }, SyncOpQueueCallback(&dropSyncOp),
        [] { return std::optional<QString>(); }, guideClock);
    std::unique_ptr<LiveScreensFixture> fixture;
};

// The item named `name` that holds the keys' focus, inside `within` when given; none when the
// focus is elsewhere.
QQuickItem* focused(LiveScreensFixture& f, const QString& name, QQuickItem* within = nullptr)
{
    QQuickItem* named = nullptr;
    for (QQuickItem* item = f.harness.window()->activeFocusItem(); item; item = item->parentItem()) {
        if (!named && item->objectName() == name)
            named = item;
        if (named && (!within || item == within))
            return named;
    }
    return nullptr;
}

// Presses `key` until the focus is on `name` (inside `within`), at most 30 times.
bool walkTo(LiveScreensFixture& f, Qt::Key key, const QString& name, QQuickItem* within = nullptr)
{
    for (int i = 0; i < 30; ++i) {
        if (focused(f, name, within))
            return true;
        QTest::keyClick(f.harness.window(), key);
        f.harness.settle(20);
    }
    return focused(f, name, within) != nullptr;
}

void pressOk(LiveScreensFixture& f)
{
    QTest::keyClick(f.harness.window(), Qt::Key_Return);
    f.harness.settle(20);
}

// The page in the frame of a surface: its theme, and on TV the focus regions the remote moves
// through and the shell's placing of the focus when a page opens.
bool loadGuidePage(LiveScreensFixture& f, const QString& surface, QSize size)
{
    return f.harness.loadData(
        QStringLiteral(R"(
import QtQuick
import Ostrel.Design
import Ostrel.Design.Focus
import Ostrel.Guide
Item {
    Component.onCompleted: Theme.surface = "%1"
    Rectangle { anchors.fill: parent; color: Theme.backdrop }
    TvFocusShell {
        id: shell
        anchors.fill: parent
        tv: %2
        RegionFocusGroup {
            id: body
            anchors.fill: parent
            GuideSettingsPage { anchors.fill: parent; route: ({}) }
        }
        TvPageFocusState { shell: %2 ? shell : null; page: body; routeKey: "/settings/guide" }
    }
})")
            .arg(surface, surface == QLatin1String("tv") ? QStringLiteral("true") : QStringLiteral("false"))
            .toUtf8(),
        {}, size);
}

// On the desktop by the pointer, on a phone by taps.
class GuideSettingsPageByPointer : public ::testing::TestWithParam<const char*> { };

TEST_P(GuideSettingsPageByPointer, AnAddedGuideIsStoredAfterTheSourcesGuideAndCanBeMovedAndSwitchedOff)
{
    const QString test = QStringLiteral("GuideSettingsPage");
    const QString surface = QString::fromLatin1(GetParam());
    const bool mobile = surface == QLatin1String("mobile");
    GuidePage page(mobile ? AppSurface::mobile : AppSurface::desktop);
    LiveScreensFixture& f = page.f();
    ASSERT_TRUE(loadGuidePage(f, surface, mobile ? QSize(390, 844) : QSize(1280, 900)))
        << qPrintable(f.harness.errors());
    // A phone's page enters over a moment.
    f.harness.settle(800);
    ASSERT_TRUE(f.waitUntil([&] { return f.visible(QStringLiteral("guide-row:a")); }));
    EXPECT_TRUE(f.visible(QStringLiteral("guide:coverage-none")));
    f.shot(test, surface + QStringLiteral("-source-guide"));

    // A refused address keeps the dialog open with its message.
    clickOn(f, f.find(QStringLiteral("guide:add")));
    ASSERT_TRUE(f.visible(QStringLiteral("add-guide:dialog")));
    f.find(QStringLiteral("add-guide:address"))->setProperty("text", QStringLiteral("ftp://guide.example/epg.xml"));
    clickOn(f, f.find(QStringLiteral("add-guide:add")));
    EXPECT_TRUE(f.visible(QStringLiteral("add-guide:dialog")));
    EXPECT_EQ(f.find(QStringLiteral("add-guide:address"))->property("errorText").toString(),
              QStringLiteral("Enter a full address starting with http:// or https://"));
    f.shot(test, surface + QStringLiteral("-refused"));

    f.find(QStringLiteral("add-guide:address"))->setProperty("text", QStringLiteral("  ") + page.guideAddress());
    f.find(QStringLiteral("add-guide:name"))->setProperty("text", QStringLiteral("My guide"));
    clickOn(f, f.find(QStringLiteral("add-guide:add")));
    ASSERT_TRUE(f.waitUntil([&] { return storedGuideIds(*f.container).size() == 2; }));
    const QString added = storedGuideIds(*f.container).at(1);
    EXPECT_TRUE(added.startsWith(QStringLiteral("usr_")));
    ASSERT_TRUE(f.waitUntil([&] { return f.visible(QStringLiteral("guide-row:") + added); }));

    f.harness.settle(50);
    f.shot(test, surface + QStringLiteral("-added"));

    // Moved above the source's guide, then switched off: both are stored.
    QQuickItem* addedRow = f.find(QStringLiteral("guide-row:") + added);
    ASSERT_TRUE(addedRow);
    QQuickItem* up = QmlHarness::findVisual(addedRow, QStringLiteral("guide-row:Move up"));
    ASSERT_TRUE(up);
    clickOn(f, up);
    ASSERT_TRUE(f.waitUntil([&] {
        return storedGuideIds(*f.container) == (QStringList{added, "a"});
    })) << qPrintable(storedGuideIds(*f.container).join(','));
    clickOn(f, f.find(QStringLiteral("guide-switch:") + added));
    ASSERT_TRUE(f.waitUntil([&] {
        return storedGuideIds(*f.container) == (QStringList{added + QStringLiteral("(off)"), "a"});
    })) << qPrintable(storedGuideIds(*f.container).join(','));
    f.shot(test, surface + QStringLiteral("-moved-off"));
}

INSTANTIATE_TEST_SUITE_P(Surfaces, GuideSettingsPageByPointer, ::testing::Values("desktop", "mobile"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

// On TV the page opens on its primary action, "Add a guide", with or without guides listed.
TEST(GuideSettingsPage, OnTvThePageOpensOnAddAGuide)
{
    const QString test = QStringLiteral("GuideSettingsPage");
    const struct {
        bool withSource;
        const char* shown;
        const char* shot;
    } cases[] = {
        {false, "guide:empty", "tv-opened-empty"},
        {true, "guide-row:a", "tv-opened-with-guide"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shot);
        GuidePage page(AppSurface::tv, c.withSource);
        LiveScreensFixture& f = page.f();
        ASSERT_TRUE(loadGuidePage(f, QStringLiteral("tv"), QSize(1920, 1080))) << qPrintable(f.harness.errors());
        ASSERT_TRUE(f.waitUntil([&] { return f.visible(QString::fromLatin1(c.shown)); }));
        f.harness.settle(300);
        EXPECT_TRUE(focused(f, QStringLiteral("guide:add")));
        f.shot(test, QString::fromLatin1(c.shot));
    }
}

// On TV the same road by the remote: the arrows reach "Add a guide", the dialog's button, the
// added row's tiles and its switch.
TEST(GuideSettingsPage, OnTvAGuideIsAddedMovedAndSwitchedOffByTheRemote)
{
    const QString test = QStringLiteral("GuideSettingsPage");
    GuidePage page(AppSurface::tv);
    LiveScreensFixture& f = page.f();
    ASSERT_TRUE(loadGuidePage(f, QStringLiteral("tv"), QSize(1920, 1080))) << qPrintable(f.harness.errors());
    ASSERT_TRUE(f.waitUntil([&] { return f.visible(QStringLiteral("guide-row:a")); }));
    f.harness.settle(50);
    // The rail hands the focus to the page's first row, as it does when the remote goes Right.
    f.find(QStringLiteral("guide-switch:a"))->forceActiveFocus();
    f.harness.settle(20);
    f.shot(test, QStringLiteral("tv-source-guide"));

    // Down from the row's switch reaches "Sync EPG now", Left the button beside it.
    ASSERT_TRUE(walkTo(f, Qt::Key_Down, QStringLiteral("guide:sync")));
    ASSERT_TRUE(walkTo(f, Qt::Key_Left, QStringLiteral("guide:add")));
    pressOk(f);
    ASSERT_TRUE(f.waitUntil([&] { return f.visible(QStringLiteral("add-guide:dialog")); }));
    // A remote without letters types the address with the dialog's keyboard, beside the field
    // that has the focus on open.
    QQuickItem* address = f.find(QStringLiteral("add-guide:address"));
    ASSERT_TRUE(focused(f, QStringLiteral("add-guide:address")));
    ASSERT_TRUE(walkTo(f, Qt::Key_Right, QStringLiteral("kb:A")));
    ASSERT_TRUE(walkTo(f, Qt::Key_Right, QStringLiteral("kb:B")));
    pressOk(f);
    for (const char* key : {"kb::", "kb:/"}) {
        QQuickItem* tile = f.find(QString::fromLatin1(key));
        ASSERT_TRUE(tile && tile->isVisible()) << key;
    }
    EXPECT_EQ(address->property("text").toString(), QStringLiteral("b"));
    f.find(QStringLiteral("add-guide:address"))->setProperty("text", page.guideAddress());
    f.find(QStringLiteral("add-guide:name"))->setProperty("text", QStringLiteral("My guide"));
    f.shot(test, QStringLiteral("tv-dialog"));
    // Down from the fields reaches "Cancel", Right the add button.
    ASSERT_TRUE(walkTo(f, Qt::Key_Down, QStringLiteral("add-guide:cancel")));
    ASSERT_TRUE(walkTo(f, Qt::Key_Right, QStringLiteral("add-guide:add")));
    pressOk(f);
    ASSERT_TRUE(f.waitUntil([&] { return storedGuideIds(*f.container).size() == 2; }));
    const QString added = storedGuideIds(*f.container).at(1);
    ASSERT_TRUE(f.waitUntil([&] { return f.visible(QStringLiteral("guide-row:") + added); }));
    f.harness.settle(50);

    QQuickItem* addedRow = f.find(QStringLiteral("guide-row:") + added);
    ASSERT_TRUE(walkTo(f, Qt::Key_Up, QStringLiteral("guide-row:Move up"), addedRow));
    f.shot(test, QStringLiteral("tv-move-up-focused"));
    pressOk(f);
    ASSERT_TRUE(f.waitUntil([&] {
        return storedGuideIds(*f.container) == (QStringList{added, "a"});
    })) << qPrintable(storedGuideIds(*f.container).join(','));
    // The list is read again once the guides are fetched: the moved row, now first, keeps the
    // focus on its switch through every reading.
    f.harness.settle(100);
    f.container->invalidateState(guideStatusesState);
    f.harness.settle(200);
    ASSERT_TRUE(focused(f, QStringLiteral("guide-switch:") + added))
        << qPrintable(f.harness.window()->activeFocusItem() ? f.harness.window()->activeFocusItem()->objectName()
                                                            : QStringLiteral("none"));
    pressOk(f);
    ASSERT_TRUE(f.waitUntil([&] {
        return storedGuideIds(*f.container) == (QStringList{added + QStringLiteral("(off)"), "a"});
    })) << qPrintable(storedGuideIds(*f.container).join(','));
    f.harness.settle(50);
    f.shot(test, QStringLiteral("tv-moved-off"));

    // The switched row keeps the focus; Down from it reaches that row's buttons, not past the rows.
    addedRow = f.find(QStringLiteral("guide-row:") + added);
    QTest::keyClick(f.harness.window(), Qt::Key_Down);
    f.harness.settle(20);
    ASSERT_TRUE(focused(f, QStringLiteral("guide-row:Remove this guide"), addedRow));
    ASSERT_TRUE(walkTo(f, Qt::Key_Left, QStringLiteral("guide-row:Move down"), addedRow));
    f.shot(test, QStringLiteral("tv-move-down-focused"));
    pressOk(f);
    ASSERT_TRUE(f.waitUntil([&] {
        return storedGuideIds(*f.container) == (QStringList{"a", added + QStringLiteral("(off)")});
    })) << qPrintable(storedGuideIds(*f.container).join(','));
    // The focus follows the moved row, now last, to its switch as its "Move down" is off.
    ASSERT_TRUE(f.waitUntil([&] { return focused(f, QStringLiteral("guide-switch:") + added) != nullptr; }));
    f.shot(test, QStringLiteral("tv-moved-last"));

    // Up from any button of the row, now under another row's buttons, goes back to its own switch.
    addedRow = f.find(QStringLiteral("guide-row:") + added);
    for (const QString button : {QStringLiteral("guide-row:Move up"), QStringLiteral("guide-row:Remove this guide")}) {
        SCOPED_TRACE(qPrintable(button));
        QQuickItem* target = QmlHarness::findVisual(addedRow, button);
        ASSERT_TRUE(target);
        target->forceActiveFocus();
        f.harness.settle(20);
        QTest::keyClick(f.harness.window(), Qt::Key_Up);
        f.harness.settle(20);
        EXPECT_TRUE(focused(f, QStringLiteral("guide-switch:") + added));
    }
}

} // namespace
