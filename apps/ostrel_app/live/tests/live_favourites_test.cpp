// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

// "My channels" in the live screens over a real user-data file: the stars work only for a
// signed-in profile, and the lists' texts follow a language switch while they are open.
#include "live/tests/live_screens_fixture.h"

#include "live/channel_picker_model.h"
#include "live/mobile_live_browser_model.h"
#include "sync/favorites_store.h"

#include <QTest>

#include <gtest/gtest.h>

using namespace ostrel;
using namespace ostrel::test;

namespace {

// The fixture runs this coroutine as its source loader; the id "a" is also the first part of the
// channel ids used below, such as "a:0:2".
QCoro::Task<SourceRecordList> oneSource()
{
    co_return SourceRecordList{liveSource(QStringLiteral("a"), QStringLiteral("Panel"))};
}

class LiveFavouritesTest : public ::testing::Test {
protected:
    // Filling the catalogue once per suite lets the tests share it, so they must treat it as
    // read-only; favourites go to the user data instead.
    static void SetUpTestSuite()
    {
        s_dir = new TempDir;
        s_catalog = std::make_shared<LiveCatalogStore>(CatalogStoreBase::fixedDirectory(s_dir->path()));
        fillCatalog(*s_catalog, 3, 40);
    }
    static void TearDownTestSuite()
    {
        // The store works on files in the directory, so it is released before the directory is
        // deleted.
        s_catalog.reset();
        delete s_dir;
    }
    static inline TempDir* s_dir = nullptr;
    static inline std::shared_ptr<LiveCatalogStore> s_catalog;
};

const QString kMine = QStringLiteral("__live_picker_my_channels__");

// An empty list gives an empty string, which never equals kMine, so callers can poll this while
// the groups are still arriving.
QString firstKeyOf(const QVariantList& entries)
{
    return entries.isEmpty() ? QString() : entries.first().toMap().value(QStringLiteral("key")).toString();
}

TEST_F(LiveFavouritesTest, ThePickersStarKeepsMyChannelsOfTheSignedInProfile)
{
    const QString test = QStringLiteral("LiveFavouritesTest.ThePickersStarKeepsMyChannelsOfTheSignedInProfile");
    // Shared between the recording queue and the test, so the operations the app queues can be
    // counted here.
    const auto queued = std::make_shared<QList<SyncOp>>();
    LiveScreensFixture f(AppSurface::desktop, s_catalog, [] { return oneSource(); }, {recordingSyncQueue(queued)});
    ASSERT_TRUE(f.load("LiveScreen")) << qPrintable(f.harness.errors());
    // No last channel: the picker opens by itself on the first group.
    ASSERT_TRUE(f.waitUntil([&] { return f.visible(QStringLiteral("live:channel-picker")); }));
    auto* picker = qobject_cast<ChannelPickerModel*>(
        f.find(QStringLiteral("live:channel-picker"))->property("model").value<QObject*>());
    ASSERT_TRUE(picker);
    ASSERT_TRUE(f.waitUntil([&] { return qobject_cast<QAbstractItemModel*>(picker->channels())->rowCount() == 40; }));
    // The star is clicked at scene coordinates, so the panel must have finished sliding to x = 0
    // first.
    ASSERT_TRUE(f.waitUntil([&] { return f.find(QStringLiteral("live:picker-panel"))->x() == 0; }));

    // Down the list by keys to the third channel, then its star.
    QQuickItem* list = f.find(QStringLiteral("live:picker-channels"));
    list->forceActiveFocus();
    // The list starts without a current row: three presses go from -1 to 0, 1 and 2, which is the
    // row of "a:0:2".
    for (int i = 0; i < 3; ++i)
        f.harness.sendKey(Qt::Key_Down);
    ASSERT_EQ(list->property("currentIndex").toInt(), 2);
    const QString id = QStringLiteral("a:0:2");
    // Looks the star up afresh on each press, as its delegate may have been rebuilt in between.
    // The ASSERT leaves only this lambda: a missing star fails the test, but the lines after the
    // call still run.
    const auto pressStar = [&] {
        QQuickItem* star = f.find(QStringLiteral("live:picker-favourite:") + id);
        ASSERT_TRUE(star);
        QTest::mouseClick(f.harness.window(), Qt::LeftButton, {},
                          star->mapToScene(QPointF(star->width() / 2, star->height() / 2)).toPoint());
        f.harness.settle(5);
    };
    // What the row's star draws from.
    const auto starLit = [&] {
        // Row 2 is "a:0:2" only while the first group is shown, so this relies on the star not
        // changing the group.
        auto* rows = qobject_cast<QAbstractItemModel*>(picker->channels());
        return rows->data(rows->index(2, 0), PickerChannelList::FavouriteRole).toBool();
    };

    pressStar();
    EXPECT_TRUE(queued->isEmpty()) << "signed out, the star does nothing";
    EXPECT_NE(firstKeyOf(picker->groups()), kMine);
    EXPECT_FALSE(starLit());

    f.signIn();
    pressStar();
    // The entry appears some time after the click, hence the wait; it comes ahead of all the
    // groups.
    ASSERT_TRUE(f.waitUntil([&] { return firstKeyOf(picker->groups()) == kMine; }));
    EXPECT_TRUE(f.waitUntil(starLit));
    EXPECT_TRUE(f.isFavourite(id));
    // Exactly one operation after two presses also proves that the signed-out press queued nothing
    // late.
    ASSERT_EQ(queued->size(), 1);
    EXPECT_EQ(queued->at(0).action, SyncAction::put);
    // The key names the channel and not the action.
    EXPECT_EQ(queued->at(0).coalesceKey(), QStringLiteral("favorite|content_id=a:0:2|media_type=live|provider=live"));
    EXPECT_EQ(picker->shownGroup(), QStringLiteral("Group 000")) << "the group being looked at stays";
    f.shot(test, QStringLiteral("starred"));

    pressStar();
    // The channel was the only favourite, so removing it takes the whole "My channels" entry away.
    ASSERT_TRUE(f.waitUntil([&] { return firstKeyOf(picker->groups()) != kMine; }));
    EXPECT_FALSE(starLit());
    ASSERT_EQ(queued->size(), 2);
    EXPECT_EQ(queued->at(1).action, SyncAction::delete_);
    // A removed favourite is still found in the store, so only its sync state tells it from a live
    // one.
    const std::optional<FavoriteRecord> row =
        test::waitFor(f.container->read(favoritesStoreState)->findFavorite("live", "live", id));
    ASSERT_TRUE(row);
    EXPECT_EQ(row->syncState, SyncState::pendingDelete) << "kept until the server has the removal";
}

// The lists' texts as a user reads them, after a switch to French with the list open.
TEST_F(LiveFavouritesTest, OpenListsSpeakTheNewLanguageAfterASwitch)
{
    struct Case {
        AppSurface surface;
        const char* list;
        const char* idleTitle; // of the theatre beside or below the list
    } const cases[] = {{AppSurface::desktop, "live:channel-picker", "Choisis ta première chaîne"},
                       {AppSurface::mobile, "live:mobile-browser", "Choisis une chaîne"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.list);
        LiveScreensFixture f(c.surface, s_catalog, [] { return oneSource(); });
        f.signIn();
        ContentSnapshot snapshot;
        snapshot.title = QStringLiteral("Chan 001-0005");
        // Added after the sign-in, so that it belongs to the profile, and before the load; with no
        // favourite there would be no "My channels" entry to read.
        test::waitFor(addFavorite(f.container.get(), QStringLiteral("a:1:5"), QStringLiteral("live"),
                                  QStringLiteral("live"), snapshot));
        ASSERT_TRUE(f.load("LiveScreen")) << qPrintable(f.harness.errors());
        ASSERT_TRUE(f.waitUntil([&] { return f.visible(QLatin1String(c.list)); }));
        QObject* model = f.find(QLatin1String(c.list))->property("model").value<QObject*>();
        // Only one of the two casts succeeds, and `picker` being null selects the mobile branch
        // from here on.
        auto* picker = qobject_cast<ChannelPickerModel*>(model);
        auto* browser = qobject_cast<MobileLiveBrowserModel*>(model);
        ASSERT_TRUE(picker || browser);
        // The label the "My channels" entry draws.
        const auto first = [&] {
            // Found again on every call because the switch may rebuild the entry; the empty string
            // for a missing one keeps the wait polling.
            QQuickItem* entry = f.find(
                (picker ? QStringLiteral("player:live-channel-picker:group:") : QStringLiteral("live:mobile-chip:")) +
                kMine);
            if (!entry)
                return QString();
            return picker ? entry->property("modelData").toMap().value(QStringLiteral("label")).toString()
                          : entry->property("label").toString();
        };
        // Seeing the English label first proves that the French one comes from the switch. It also
        // needs the second round to start in English again, whatever the first one set.
        ASSERT_TRUE(f.waitUntil([&] { return first() == QStringLiteral("My channels"); })) << qPrintable(first());
        QQuickItem* count = f.find(QStringLiteral("live:picker-count"));
        if (picker)
            ASSERT_TRUE(f.waitUntil([&] { return count->property("text").toString() == QStringLiteral("1 channel"); }))
                << qPrintable(count->property("text").toString());

        AppLanguage::of(f.harness.engine()).setLanguage(OstrelLocale::fr);
        f.harness.settle(5);
        EXPECT_EQ(first(), QStringLiteral("Mes chaînes"));
        if (picker)
            EXPECT_EQ(count->property("text").toString(), QStringLiteral("1 chaîne"));
        EXPECT_EQ(f.find(QStringLiteral("live:theater-idle"))->property("title").toString(),
                  QString::fromUtf8(c.idleTitle));
        if (picker)
            ASSERT_TRUE(f.waitUntil([&] { return f.find(QStringLiteral("live:picker-panel"))->x() == 0; }));
        // The colon is replaced for the picture's name: "live:mobile-browser" becomes
        // "live-mobile-browser".
        f.shot(QStringLiteral("LiveFavouritesTest.OpenListsSpeakTheNewLanguageAfterASwitch"),
               QString::fromLatin1(c.list).replace(QLatin1Char(':'), QLatin1Char('-')));
    }
}

} // namespace
