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

// The "TV guide" page over the real guide store, downloading from a server on this machine.
TEST(GuideSettingsPage, AnAddedGuideIsStoredAfterTheSourcesGuideAndCanBeMovedAndSwitchedOff)
{
    const QString test = QStringLiteral("GuideSettingsPage");
    TempDir dir;
    auto catalog = std::make_shared<LiveCatalogStore>(CatalogStoreBase::fixedDirectory(dir.path()));
    fillCatalog(*catalog, 1, 6);
    FakeClock guideClock;
    FakeHttpServer guideServer;
    guideServer.route("GET", QStringLiteral("/guide.xml"), FakeResponse::text(guideXml()));
    auto guide = std::make_shared<GuideStore>(
        GuideStore::Options{.http = std::make_shared<HttpClient>(),
                            .reporter = nullptr,
                            .clock = &guideClock,
                            .supportDirectory = CatalogStoreBase::fixedDirectory(dir.path())});
    auto bindings = std::make_shared<ChannelGuideBindingStore>(
        dir.file(QStringLiteral("ostrel_sync.db")), [] { return UserDataScope{}; }, SyncOpQueueCallback(&dropSyncOp),
        [] { return std::optional<QString>(); }, guideClock);
    gLiveSettings = LocalSettings{};
    LiveScreensFixture f(
        AppSurface::desktop, catalog, [] { return panelSource(); },
        {guideStoreState.overrideWithValue(guide), channelGuideBindingStoreState.overrideWithValue(bindings)});
    ASSERT_TRUE(f.harness.load(QUrl(QStringLiteral("qrc:/Ostrel/Guide/qml/GuideSettingsScreen.qml")),
                               {{QStringLiteral("route"), QVariantMap{}}}, QSize(1280, 900)))
        << qPrintable(f.harness.errors());
    ASSERT_TRUE(f.waitUntil([&] { return f.visible(QStringLiteral("guide-row:a")); }));
    EXPECT_TRUE(f.visible(QStringLiteral("guide:coverage-none")));
    f.shot(test, QStringLiteral("desktop-source-guide"));

    // A refused address keeps the dialog open with its message.
    clickOn(f, f.find(QStringLiteral("guide:add")));
    ASSERT_TRUE(f.visible(QStringLiteral("add-guide:dialog")));
    f.find(QStringLiteral("add-guide:address"))->setProperty("text", QStringLiteral("ftp://guide.example/epg.xml"));
    clickOn(f, f.find(QStringLiteral("add-guide:add")));
    EXPECT_TRUE(f.visible(QStringLiteral("add-guide:dialog")));
    EXPECT_EQ(f.find(QStringLiteral("add-guide:address"))->property("errorText").toString(),
              QStringLiteral("Enter a full address starting with http:// or https://"));
    f.shot(test, QStringLiteral("desktop-refused"));

    f.find(QStringLiteral("add-guide:address"))
        ->setProperty("text", QStringLiteral("  ") + guideServer.url(QStringLiteral("/guide.xml")).toString());
    f.find(QStringLiteral("add-guide:name"))->setProperty("text", QStringLiteral("My guide"));
    clickOn(f, f.find(QStringLiteral("add-guide:add")));
    ASSERT_TRUE(f.waitUntil([&] { return storedGuideIds(*f.container).size() == 2; }));
    const QString added = storedGuideIds(*f.container).at(1);
    EXPECT_TRUE(added.startsWith(QStringLiteral("usr_")));
    ASSERT_TRUE(f.waitUntil([&] { return f.visible(QStringLiteral("guide-row:") + added); }));

    f.harness.settle(50);
    f.shot(test, QStringLiteral("desktop-added"));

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
    f.shot(test, QStringLiteral("desktop-moved-off"));
}

} // namespace
