// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "live/tests/live_screens_fixture.h"

#include "guide/guide_bindings_state.h"
#include "guide/guide_sources.h"
#include "guide/guide_store_state.h"
#include "guide/now_next_state.h"
#include "live/channel_picker_model.h"
#include "live/mobile_live_browser_model.h"
#include "sqlite/database.h"
#include "sqlite/transaction.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace ostrel;
using namespace ostrel::test;

namespace {

// The id "a" ties this source to the rest of the data: it is the first part of channel ids such as
// "a:0:2" and the last field of the bindings saved below. The two must agree.
QCoro::Task<SourceRecordList> oneSource()
{
    co_return SourceRecordList{liveSource(QStringLiteral("a"), QStringLiteral("Panel"))};
}

// The live screens over the real guide: a guide store and a bindings file in the test's folder,
// one custom guide in the list.
struct GuideOnScreens {
    // Declared first because the stores below take its path while they are being constructed.
    // Members are destroyed in reverse order, so the folder also outlives this struct's own hold
    // on the stores.
    TempDir dir;
    std::shared_ptr<LiveCatalogStore> catalog =
        std::make_shared<LiveCatalogStore>(CatalogStoreBase::fixedDirectory(dir.path()));
    // Must stay above the guide store, which is handed its address.
    FakeClock clock;
    // There is no HTTP client here, so the guide data the tests see is what storeGuide() writes by
    // hand.
    std::shared_ptr<GuideStore> guide = std::make_shared<GuideStore>(
        GuideStore::Options{.http = nullptr,
                            .reporter = nullptr,
                            .clock = &clock,
                            .supportDirectory = CatalogStoreBase::fixedDirectory(dir.path())});
    // Uses the same folder as the other stores. Sync operations go to dropSyncOp, so saving a
    // binding in a test needs no sync queue behind it.
    std::shared_ptr<ChannelGuideBindingStore> bindings = std::make_shared<ChannelGuideBindingStore>(
        dir.file(QStringLiteral("ostrel_sync.db")), [] { return UserDataScope{}; }, SyncOpQueueCallback(&dropSyncOp),
        [] { return std::optional<QString>(); }, clock);

    // Gives six channels, "Chan 000-0000" to "Chan 000-0005". In these tests the row number, the
    // last part of the id and the last digits of the name agree: row 3 is a:0:3, "Chan 000-0003".
    GuideOnScreens() { fillCatalog(*catalog, 1, 6); }

    std::vector<Override> overrides()
    {
        // The guide reader has to stay first in this list: the failed search test replaces front()
        // with a store that cannot open its file. The id "usr_1" is also the guide_id of the rows
        // storeGuide() writes and of the bindings, so changing it here alone would leave the
        // screens without a guide.
        return {guideMetaReaderState.overrideWithValue(guide),
                channelGuideBindingStoreState.overrideWithValue(bindings),
                guideSourcesState.overrideWithValue(GuideSourceList{
                    GuideSource{QStringLiteral("usr_1"), QUrl(QStringLiteral("http://127.0.0.1:9/guide.xml")),
                                std::nullopt, QStringLiteral("Guide")}})};
    }

    // A stored snapshot: "Le Journal" on air on the guide's "Chan 000-0001", "Émission spéciale"
    // after it, and a gap on "Chan 000-0004" before "Météo".
    void storeGuide()
    {
        // Opening through the store comes first, as that gives the path of the database file. The
        // rows are then written over a separate connection, which closes when this function
        // returns.
        const QString path = test::waitFor(guide->openGuideDatabase());
        Database db = guide_schema::openForWorker(path);
        // Programme times are laid around the system clock, not around the fixture's FakeClock.
        // "Le Journal" has 30 minutes left to run, so a slow test does not see it end.
        const qint64 now = QDateTime::currentMSecsSinceEpoch();
        // One transaction, so a reader sees the whole guide or none of it.
        withTransaction(db, [&](Database& d) {
            // The counts 2 and 3 are written by hand and match the two channels and three
            // programmes inserted below. Keep them in step when adding rows.
            d.execute(
                "INSERT INTO epg_meta (guide_id, updated_at_utc, channel_count, program_count) VALUES (?, ?, 2, 3)",
                QStringLiteral("usr_1"), QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs));
            d.execute("INSERT INTO epg_channels (guide_id, channel_id, display_names) VALUES (?, ?, ?)",
                      QStringLiteral("usr_1"), QStringLiteral("one.guide"), QStringLiteral("Chan 000-0001"));
            // Differs from the live channel "Chan 000-0004" in case, punctuation and the added
            // "HD", so row 4 finds it only if names are normalised and the quality word is
            // dropped.
            d.execute("INSERT INTO epg_channels (guide_id, channel_id, display_names) VALUES (?, ?, ?)",
                      QStringLiteral("usr_1"), QStringLiteral("four.guide"), QStringLiteral("CHAN 000 0004 HD"));
            const auto programme = [&d](const char* key, const QString& title, qint64 start, qint64 end) {
                d.execute("INSERT INTO epg_programs (guide_id, channel_key, title, start_ms, end_ms) VALUES (?, ?, ?, "
                          "?, ?)",
                          QStringLiteral("usr_1"), QString::fromLatin1(key), title, start, end);
            };
            programme("one.guide", QStringLiteral("Le Journal"), now - 1'800'000, now + 1'800'000);
            // Starts at the very millisecond "Le Journal" ends, so on this channel the next
            // programme follows without a gap.
            programme("one.guide", QStringLiteral("Émission spéciale"), now + 1'800'000, now + 3'600'000);
            // Runs from 10 to 20 minutes from now and is the only programme of its channel, so
            // nothing there is on air while the tests run.
            programme("four.guide", QStringLiteral("Météo"), now + 600'000, now + 1'200'000);
        });
    }
};

// A value that is not there comes back as an empty string, so an empty result alone does not tell
// a row without a programme from a guide that has not loaded yet. The tests therefore wait for a
// filled row before they check an empty one.
QString rowText(QAbstractItemModel* rows, int row, int role)
{
    return rows->data(rows->index(row, 0), role).toString();
}

} // namespace

TEST(GuideOnLiveScreens, PickerRowsShowTheStoredGuideByNameAndByBinding)
{
    GuideOnScreens g;
    // The guide and the first binding are stored before the screen exists, so the picker meets
    // them on its first load. Changes under an open picker are tried further down.
    g.storeGuide();
    // The user's own choice for a channel whose name the guide does not know.
    test::waitFor(g.bindings->saveChannelGuideBinding(
        {QStringLiteral("a:0:2"), QStringLiteral("usr_1"), QStringLiteral("one.guide"), QStringLiteral("a")}));

    LiveScreensFixture f(
        AppSurface::desktop, g.catalog, [] { return oneSource(); }, g.overrides());
    ASSERT_TRUE(f.load("LiveScreen")) << qPrintable(f.harness.errors());
    ASSERT_TRUE(f.waitUntil([&] { return f.visible(QStringLiteral("live:channel-picker")); }));
    auto* picker = qobject_cast<ChannelPickerModel*>(
        f.find(QStringLiteral("live:channel-picker"))->property("model").value<QObject*>());
    auto* rows = qobject_cast<QAbstractItemModel*>(picker->channels());
    // Waits for the rows and for the guide text together, as the programme may be filled in after
    // the channels are listed. The checks below read the rows without waiting and rely on this.
    ASSERT_TRUE(f.waitUntil([&] {
        return rows->rowCount() == 6 &&
               rowText(rows, 1, PickerChannelList::ProgrammeRole) == QStringLiteral("Le Journal");
    }));
    EXPECT_EQ(rowText(rows, 1, PickerChannelList::NextRole), QStringLiteral("Next: Émission spéciale"));
    // Row 2 gets this through its binding to "one.guide", the channel row 1 finds by name. Two
    // live channels may share one guide channel.
    EXPECT_EQ(rowText(rows, 2, PickerChannelList::ProgrammeRole), QStringLiteral("Le Journal"));
    // In a gap only the next programme is known.
    EXPECT_TRUE(rowText(rows, 4, PickerChannelList::ProgrammeRole).isEmpty());
    EXPECT_EQ(rowText(rows, 4, PickerChannelList::NextRole), QStringLiteral("Next: Météo"));
    // "Chan 000-0000" shares two of its three words with the stored guide names and must still
    // stay unmatched.
    EXPECT_TRUE(rowText(rows, 0, PickerChannelList::ProgrammeRole).isEmpty());
    QQuickItem* panel = f.find(QStringLiteral("live:picker-panel"));
    // Waits until the panel stands at the left edge, so the picture does not catch it part of the
    // way.
    ASSERT_TRUE(f.waitUntil([&] { return panel->x() == 0; }));
    f.shot(QStringLiteral("GuideOnLiveScreens.PickerRowsShowTheStoredGuideByNameAndByBinding"), QStringLiteral("rows"));

    // A binding made or taken back while the picker is open shows at once.
    test::waitFor(saveChannelGuideBinding(f.container.get(), {QStringLiteral("a:0:3"), QStringLiteral("usr_1"),
                                                              QStringLiteral("four.guide"), QStringLiteral("a")}));
    // Without its binding, row 2 is back to matching by name, which finds nothing for "Chan
    // 000-0002".
    test::waitFor(removeChannelGuideBinding(f.container.get(), QStringLiteral("a:0:2")));
    ASSERT_TRUE(f.waitUntil([&] {
        return rowText(rows, 3, PickerChannelList::NextRole) == QStringLiteral("Next: Météo") &&
               rowText(rows, 2, PickerChannelList::ProgrammeRole).isEmpty();
    }));

    // The coverage job over the catalogue stores what the rows show.
    test::waitFor(recomputeGuideCoverage(f.container.get()));
    const GuideCoverage coverage = test::waitFor(f.container->future(guideCoverageState));
    EXPECT_EQ(coverage.totalChannels, 6);
    EXPECT_EQ(coverage.matchedChannels, 3); // 1 and 4 by name, 3 by its binding
    EXPECT_EQ(coverage.matchedByGuide.value(QStringLiteral("usr_1")), 3);
}

TEST(GuideOnLiveScreens, ARowWithoutAProgrammeOpensTheBindingSheetWhoseChoiceShowsAtOnce)
{
    GuideOnScreens g;
    g.storeGuide();
    LiveScreensFixture f(
        AppSurface::desktop, g.catalog, [] { return oneSource(); }, g.overrides());
    ASSERT_TRUE(f.load("LiveScreen")) << qPrintable(f.harness.errors());
    ASSERT_TRUE(f.waitUntil([&] { return f.visible(QStringLiteral("live:channel-picker")); }));
    auto* picker = qobject_cast<ChannelPickerModel*>(
        f.find(QStringLiteral("live:channel-picker"))->property("model").value<QObject*>());
    auto* rows = qobject_cast<QAbstractItemModel*>(picker->channels());
    // Once row 1 has its programme the guide is known to be loaded, so row 0 lacks one because
    // nothing matches and not because it is early.
    ASSERT_TRUE(f.waitUntil(
        [&] { return rowText(rows, 1, PickerChannelList::ProgrammeRole) == QStringLiteral("Le Journal"); }));

    // The secondary press of a row without a programme: the sheet searches the channel's name.
    picker->showProgramme(0);
    ASSERT_TRUE(f.waitUntil([&] { return f.visible(QStringLiteral("guide-binding:sheet")); }));
    EXPECT_EQ(f.find(QStringLiteral("guide-binding:title"))->property("text").toString(),
              QStringLiteral("Guide for Chan 000-0000"));
    // The first search, for "Chan 000-0000", finds nothing although two guide channels have
    // similar names. This empty state is what the delay check below watches.
    ASSERT_TRUE(f.waitUntil([&] { return f.visible(QStringLiteral("guide-binding:empty")); }));

    // A new search runs 250 ms after the last key.
    f.harness.sendKey(Qt::Key_A, Qt::ControlModifier);
    f.harness.typeText(QStringLiteral("chan 000"));
    // Steps to both sides of the limit: at 249 ms the old empty answer must still stand, and one
    // more millisecond starts the search.
    f.advance(249);
    EXPECT_TRUE(f.visible(QStringLiteral("guide-binding:empty")));
    f.advance(1);
    QQuickItem* chosen = nullptr;
    // "chan 000" fits both stored guide channels, so the wanted one may be result 0 or 1. It is
    // picked by its channel id in the subtitle, which keeps the test independent of the order.
    ASSERT_TRUE(f.waitUntil([&] {
        for (int i = 0; i < 2 && !chosen; ++i)
            if (QQuickItem* row = f.find(QStringLiteral("guide-binding:result-%1").arg(i));
                row && row->property("subtitle").toString() == QStringLiteral("one.guide"))
                chosen = row;
        return chosen != nullptr;
    }));
    f.shot(QStringLiteral("GuideOnLiveScreens.ARowWithoutAProgrammeOpensTheBindingSheetWhoseChoiceShowsAtOnce"),
           QStringLiteral("results"));
    // The choice is made with the keyboard: the row must hold the focus for Return to reach it.
    chosen->forceActiveFocus();
    f.harness.sendKey(Qt::Key_Return);
    ASSERT_TRUE(f.waitUntil([&] {
        return !f.visible(QStringLiteral("guide-binding:sheet")) &&
               rowText(rows, 0, PickerChannelList::ProgrammeRole) == QStringLiteral("Le Journal");
    }));
    // Reads the store itself, to show that the choice was saved and not only displayed.
    EXPECT_EQ(test::waitFor(g.bindings->loadChannelGuideBindings()).value(QStringLiteral("a:0:0")),
              (ChannelGuideBinding{QStringLiteral("a:0:0"), QStringLiteral("usr_1"), QStringLiteral("one.guide"),
                                   QStringLiteral("a")}));

    // In French.
    AppLanguage::of(f.harness.engine()).setLanguage(OstrelLocale::fr);
    // Row 3 has neither a name match nor a binding in this test, so it opens the binding sheet as
    // row 0 did.
    picker->showProgramme(3);
    ASSERT_TRUE(f.waitUntil([&] { return f.visible(QStringLiteral("guide-binding:sheet")); }));
    EXPECT_EQ(f.find(QStringLiteral("guide-binding:title"))->property("text").toString(),
              QStringLiteral("Guide pour Chan 000-0003"));
    f.harness.settle(10);
    f.shot(QStringLiteral("GuideOnLiveScreens.ARowWithoutAProgrammeOpensTheBindingSheetWhoseChoiceShowsAtOnce"),
           QStringLiteral("french"));
    f.harness.sendKey(Qt::Key_Escape);
    ASSERT_TRUE(f.waitUntil([&] { return !f.visible(QStringLiteral("guide-binding:sheet")); }));
}

TEST(GuideOnLiveScreens, AFailedGuideSearchSaysSoAndItsRetrySearchesAgain)
{
    GuideOnScreens g;
    g.storeGuide();
    // The guide file sits where a plain file blocks its folder until the test clears the way.
    TempDir other;
    const QString blocker = other.file(QStringLiteral("guides"));
    // The temporary QFile creates an empty file and closes it at the end of the statement. Its
    // name is then taken, so no folder "guides" can be made there.
    QFile(blocker).open(QIODevice::WriteOnly);
    auto blocked = std::make_shared<GuideStore>(
        GuideStore::Options{.http = nullptr,
                            .reporter = nullptr,
                            .clock = &g.clock,
                            .supportDirectory = CatalogStoreBase::fixedDirectory(blocker + QStringLiteral("/in"))});
    std::vector<Override> overrides = g.overrides();
    // Swaps only the guide reader and relies on its being first in overrides(). The bindings and
    // the guide list stay those of g, so the sheet has a guide to search but cannot open its file.
    overrides.front() = guideMetaReaderState.overrideWithValue(blocked);
    LiveScreensFixture f(
        AppSurface::desktop, g.catalog, [] { return oneSource(); }, std::move(overrides));
    ASSERT_TRUE(f.load("LiveScreen")) << qPrintable(f.harness.errors());
    ASSERT_TRUE(f.waitUntil([&] { return f.visible(QStringLiteral("live:channel-picker")); }));
    auto* picker = qobject_cast<ChannelPickerModel*>(
        f.find(QStringLiteral("live:channel-picker"))->property("model").value<QObject*>());
    picker->showProgramme(0);
    ASSERT_TRUE(f.waitUntil([&] { return f.visible(QStringLiteral("guide-binding:error")); }));
    EXPECT_FALSE(f.visible(QStringLiteral("guide-binding:empty"))) << "a failure is not an empty answer";
    f.shot(QStringLiteral("GuideOnLiveScreens.AFailedGuideSearchSaysSoAndItsRetrySearchesAgain"),
           QStringLiteral("error"));

    // With the file gone, the store can make its folder at the next attempt.
    QFile::remove(blocker);
    QQuickItem* retry = f.find(QStringLiteral("guide-binding:retry"));
    ASSERT_NE(retry, nullptr);
    // Calls the button's signal by name, which runs its handlers without a pointer event.
    QMetaObject::invokeMethod(retry, "clicked");
    // The retry ends in the empty state, not in results, because this store opens a new database
    // that has none of the rows storeGuide() wrote elsewhere. Getting there shows that the first
    // failure was not kept as the lasting answer.
    ASSERT_TRUE(f.waitUntil([&] { return f.visible(QStringLiteral("guide-binding:empty")); }));
    EXPECT_FALSE(f.visible(QStringLiteral("guide-binding:error")));
}

TEST(GuideOnLiveScreens, OnMobileARowWithoutAProgrammeOpensTheBindingSheetToo)
{
    GuideOnScreens g;
    g.storeGuide();
    LiveScreensFixture f(
        AppSurface::mobile, g.catalog, [] { return oneSource(); }, g.overrides());
    ASSERT_TRUE(f.load("LiveScreen", QSize(390, 844))) << qPrintable(f.harness.errors());
    ASSERT_TRUE(f.waitUntil([&] { return f.visible(QStringLiteral("live:mobile-browser")); }));
    auto* browser = qobject_cast<MobileLiveBrowserModel*>(
        f.find(QStringLiteral("live:mobile-browser"))->property("model").value<QObject*>());
    auto* rows = qobject_cast<QAbstractItemModel*>(browser->rows());
    // Only the end of the text is compared. What stands before the separator is left open, as the
    // programme times move with the system clock.
    ASSERT_TRUE(f.waitUntil([&] {
        return rows->rowCount() == 6 && rows->data(rows->index(1, 0), MobileLiveRowList::ProgrammeRole)
                                            .toString()
                                            .endsWith(QStringLiteral(" · Le Journal"));
    }));
    browser->showProgramme(3);
    ASSERT_TRUE(f.waitUntil([&] { return f.visible(QStringLiteral("guide-binding:sheet")); }));
    EXPECT_EQ(f.find(QStringLiteral("guide-binding:title"))->property("text").toString(),
              QStringLiteral("Guide for Chan 000-0003"));
    // The two sheets exclude each other: a row without a programme must not open the programme
    // view as well.
    EXPECT_FALSE(f.visible(QStringLiteral("live:mobile-programme")));
    f.harness.settle(10);
    f.shot(QStringLiteral("GuideOnLiveScreens.OnMobileARowWithoutAProgrammeOpensTheBindingSheetToo"),
           QStringLiteral("sheet"));
    // A row with a programme on air opens its programme, not the binding.
    f.harness.sendKey(Qt::Key_Escape);
    // The binding sheet has to be gone before row 1 is pressed, or the last check could see the
    // one left from row 3.
    ASSERT_TRUE(f.waitUntil([&] { return !f.visible(QStringLiteral("guide-binding:sheet")); }));
    browser->showProgramme(1);
    ASSERT_TRUE(f.waitUntil([&] { return f.visible(QStringLiteral("live:mobile-programme")); }));
    EXPECT_FALSE(f.visible(QStringLiteral("guide-binding:sheet")));
}
