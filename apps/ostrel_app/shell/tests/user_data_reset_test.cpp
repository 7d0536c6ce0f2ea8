// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

// The local-data reset in the app's container: the stores of the files it deletes write to
// fresh files afterwards, so nothing of before comes back and nothing new is lost.
#include "shell/user_data_reset.h"

#include "account/account_scope.h"
#include "account/user_data_stores.h"
#include "folders/folders.h"
#include "guide/guide_bindings_state.h"
#include "guide/guide_refresh_state.h"
#include "guide/guide_store_state.h"
#include "launcher/playback_progress.h"
#include "secure_store/memory_secure_store.h"
#include "sources/source_ops_state.h"
#include "sources/tests/source_state_overrides.h"
#include "sqlite/database.h"
#include "support/qt_print.h"

#include <QDir>

#include <gtest/gtest.h>

using namespace ostrel;
using namespace ostrel::test;
using namespace std::chrono_literals;

namespace {

// The harness is a base class and is built before the members, so its folder, clock, reporter and
// scheduler are ready when the fixture's own members and overrides use them.
class UserDataResetTest : public ::testing::Test, public SourceStoreHarness {
protected:
    // Some factories capture this fixture and run when a state is first read, so a container built
    // from these overrides must not outlive it. The account and profile are fixed values, which
    // gives the stores an owner without a sign-in.
    std::vector<Override> overrides()
    {
        std::vector<Override> all = sourceStateOverrides(*this, std::make_shared<MemorySecureStore>());
        all.push_back(signedInAccountId.overrideWithValue(std::optional<QString>(QStringLiteral("acc"))));
        all.push_back(currentProfileId.overrideWithValue(std::optional<QString>(QStringLiteral("p1"))));
        all.push_back(appAccountReset());
        for (Override& guide : guideAppOverrides())
            all.push_back(std::move(guide));
        all.push_back(guideMetaReaderState.overrideWith([this](Ref&) {
            return std::make_shared<GuideStore>(
                GuideStore::Options{.http = {}, .reporter = &reporter, .clock = &clock, .supportDirectory = {}});
        }));
        return all;
    }

    // What a second connection opening the file finds in one column.
    static QStringList column(const QString& path, const char* sql)
    {
        // Checked before opening, so a file that was never written again shows in the failed
        // comparison as its own marker, distinct from a file without rows.
        if (!QFile::exists(path))
            return {QStringLiteral("<no file>")};
        Database db = Database::open(path);
        QStringList values;
        Statement statement = db.prepare(sql);
        while (statement.step())
            values.append(statement.get<QString>(0));
        return values;
    }

    // Built from the harness folder before the test body runs, and so before the test asks for the
    // support path and reads its stores.
    ScopedFoldersRoot root{dir.path()};
};

TEST_F(UserDataResetTest, StoresOfTheDeletedFilesWriteToFreshFilesAfterTheReset)
{
    StateContainer container(scheduler, overrides());
    const QString support = Folders::applicationSupport();
    // The four stores are taken from the container once and held across the reset. The later
    // writes go through these same objects, as they would from a part of the app that keeps its
    // store.
    const std::shared_ptr<LauncherProgress> progress = container.read(launcherProgressSource);
    const std::shared_ptr<ChannelGuideBindingStore> bindings = container.read(channelGuideBindingStoreState);
    const std::shared_ptr<GuideStore> guide = container.read(guideMetaReaderState);
    const std::shared_ptr<FavoritesStore> favourites = container.read(favoritesStoreState);

    // Each case pairs a write through a store with a query that reads the result straight from the
    // file. Three cases use different tables of the same database, the fourth a database of its
    // own.
    struct Case {
        const char* name;
        std::function<void(const QString& id)> write;
        QString file;
        const char* query;
    } cases[] = {
        {"watch progress",
         [&](const QString& id) {
             ProgressWrite write;
             write.key.contentId = id;
             write.snapshot.title = QStringLiteral("Film ") + id;
             write.position = Micros(120'000'000);
             test::waitFor(progress->store->savePlaybackProgress(write));
         },
         QDir(support).filePath(QStringLiteral("ostrel_sync.db")), "SELECT content_id FROM playback_progress"},
        {"guide binding",
         [&](const QString& id) {
             test::waitFor(bindings->saveChannelGuideBinding(
                 {id, QStringLiteral("g"), QStringLiteral("c"), QStringLiteral("xt1")}));
         },
         QDir(support).filePath(QStringLiteral("ostrel_sync.db")), "SELECT channel_id FROM epg_channel_bindings"},
        {"favourite",
         [&](const QString& id) {
             FavoriteRecord record;
             record.provider = QStringLiteral("live");
             record.mediaType = QStringLiteral("live");
             record.contentId = id;
             // This call toggles, so it adds a row only because each id is used once; the same id
             // written twice would be taken out again.
             test::waitFor(favourites->toggleFavoriteRow(record));
         },
         QDir(support).filePath(QStringLiteral("ostrel_sync.db")), "SELECT content_id FROM favorites"},
        {"guide status",
         [&](const QString& id) {
             test::waitFor(guide->recordGuideFailure(id, QStringLiteral("down"), std::chrono::microseconds(1)));
         },
         QDir(support).filePath(QStringLiteral("ostrel_epg/epg.db")), "SELECT guide_id FROM epg_meta"},
    };

    // Writing first makes the stores use the old files, so the reset meets stores already at work
    // and not unused ones.
    for (const Case& c : cases)
        c.write(QStringLiteral("before"));
    const std::shared_ptr<SourceMaintenance> maintenance = container.read(sourceMaintenanceSource);
    // Stops the test if the reset fails, as the later comparisons would then say nothing about
    // fresh files.
    ASSERT_EQ(test::waitFor(maintenance->resetLocalData(), 30s), MaintenanceOutcome::success);
    for (const Case& c : cases)
        c.write(QStringLiteral("after"));

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The exact list checks both directions: a leftover "before" means that old data came
        // back, and a missing "after" means that the write was lost with the deleted file.
        EXPECT_EQ(column(c.file, c.query), QStringList{QStringLiteral("after")});
    }
}

} // namespace
