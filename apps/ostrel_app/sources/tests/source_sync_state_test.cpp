#include "sources/source_sync_state.h"

#include "core/app_toasts.h"
#include "secure_store/memory_secure_store.h"
#include "settings/settings_state.h"
#include "sources/source_issues.h"
#include "sources/source_state.h"
#include "sources/tests/source_state_overrides.h"
#include "sources/tests/source_test_support.h"
#include "support/fake_http_server.h"
#include "support/fake_xtream_panel.h"
#include "support/qt_print.h"
#include "sync/sync_op_queue.h"

#include <gtest/gtest.h>

using namespace ostrel;
using namespace ostrel::test;
using namespace std::chrono_literals;

namespace {

class SourceSyncStateTest : public ::testing::Test, public PanelSourceHarness {
protected:
    std::vector<Override> overrides()
    {
        std::vector<Override> all = PanelSourceHarness::overrides();
        all.push_back(
            indexDatabaseDirectory.overrideWith([this](Ref&) { return CatalogStoreBase::fixedDirectory(dir.path()); }));
        all.push_back(sourceSearchIndexStoreSource.overrideWith([this](Ref&) {
            return std::make_shared<SourceSearchIndexStore>(CatalogStoreBase::fixedDirectory(dir.path()));
        }));
        return all;
    }
};

TEST_F(SourceSyncStateTest, ASyncRunsFromThePanelToSearchableRowsUnderItsBackgroundTask)
{
    StateContainer container(scheduler, overrides());
    const std::shared_ptr<SourceRecordsStore> store = container.read(sourceRecordsStoreHolder);
    storePanelSource(*store);

    QStringList tasksSeen;
    Subscription tasks = container.listen(backgroundTasksSource, [&](const QList<BackgroundTaskNotice>& list) {
        for (const BackgroundTaskNotice& notice : list)
            tasksSeen.append(notice.key + QLatin1Char('|') + notice.label + QLatin1Char('|') +
                             enumName(notice.category));
    });
    QList<qint64> channelProgress;
    Subscription progress = container.listen(indexProgress, [&](const IndexProgressMap& map) {
        if (auto it = map.find(QStringLiteral("xt1")); it != map.end())
            channelProgress.append(it->second.entries + it->second.liveChannels);
    });

    test::waitFor(container.read(syncSourceRunner)(QStringLiteral("xt1")), 30s);

    ASSERT_FALSE(tasksSeen.isEmpty());
    EXPECT_EQ(tasksSeen.first(), u"sync:catalog:xt1|Indexing My panel|sync");
    EXPECT_TRUE(container.read(backgroundTasksSource).isEmpty());
    EXPECT_FALSE(channelProgress.isEmpty());
    EXPECT_TRUE(container.read(indexProgress).empty());
    EXPECT_EQ(container.read(searchIndexRevision), 1);
    EXPECT_EQ(container.read(liveCatalogRevision), 1);

    const std::optional<SourceRecord> indexed = test::waitFor(store->findSourceRecord(QStringLiteral("xt1")));
    ASSERT_TRUE(indexed);
    EXPECT_EQ(indexed->indexState, SourceIndexState::ready);
    EXPECT_EQ(indexed->lastIndexMovieCount, 300);
    EXPECT_EQ(indexed->lastIndexSeriesCount, 20);

    // The films are found by title in this thread's own store.
    const std::shared_ptr<SourceSearchIndexStore> search = container.read(sourceSearchIndexStoreSource);
    const QList<CatalogEntry> films = test::waitFor(search->querySearchIndexEntries(1, {QStringLiteral("xt1")}));
    ASSERT_EQ(films.size(), 1);
    const CatalogSearchResult<CatalogEntry> found = test::waitFor(
        search->searchIndexByTitle(5, films[0].mediaKind, {films[0].normalizedTitle}, {QStringLiteral("xt1")}));
    ASSERT_FALSE(found.rows.isEmpty());
    EXPECT_EQ(found.rows[0].sourceId, u"xt1");
    test::waitFor(search->closeStoreDatabase());
}

TEST_F(SourceSyncStateTest, AFailedFirstRunShowsItsNoticeUnlessSeenOrOnTv)
{
    panel.setActionMode(QStringLiteral("get_vod_streams"), FakeXtreamMode::notFound404);
    struct Case {
        const char* name;
        std::optional<QString> seen;
        std::optional<QString> surface;
        bool notice;
    };
    const Case cases[] = {
        {"first failure", std::nullopt, std::nullopt, true},
        {"this status already seen", QStringLiteral("error:NOT_FOUND"), std::nullopt, false},
        {"another status seen", QStringLiteral("error:TIMEOUT"), std::nullopt, true},
        {"on the TV surface", std::nullopt, QStringLiteral("tv"), false},
    };
    for (const Case& c : cases) {
        preferences->remove(kSourceIssueSeenMapKey);
        preferences->remove(QStringLiteral("settings.surfaceOverride"));
        if (c.seen)
            storeText(kSourceIssueSeenMapKey, "{\"xt1\":\"" + c.seen->toUtf8() + "\"}");
        if (c.surface)
            storeText(QStringLiteral("settings.surfaceOverride"), c.surface->toUtf8());
        StateContainer container(scheduler, overrides());
        test::waitFor(container.future(settingsState));
        const std::shared_ptr<SourceRecordsStore> store = container.read(sourceRecordsStoreHolder);
        storePanelSource(*store);
        EXPECT_ANY_THROW(test::waitFor(container.read(syncSourceRunner)(QStringLiteral("xt1")), 30s)) << c.name;
        const std::vector<AppToast> toasts = container.read(appToastsSource);
        EXPECT_EQ(!toasts.empty(), c.notice) << c.name;
        const std::optional<SourceRecord> failed = test::waitFor(store->findSourceRecord(QStringLiteral("xt1")));
        EXPECT_EQ(failed->indexState, SourceIndexState::error) << c.name;
        container.read(backgroundSourceSyncSource)->dispose();
    }
}

TEST(IndexingTexts, NoticeAndProgressInBothLanguages)
{
    const OstrelL10n& en = l10nForLanguage(OstrelLocale::en);
    const OstrelL10n& fr = l10nForLanguage(OstrelLocale::fr);
    EXPECT_EQ(indexingNoticeLabel(fr, QStringLiteral("Maison")), u"Indexation de Maison");
    EXPECT_EQ(indexingProgressText(en, 0, 1200), QStringLiteral("1,200 titles indexed\u2026"));
    EXPECT_EQ(indexingProgressText(en, 3, 4), QStringLiteral("3 channels \u00b7 4 titles indexed\u2026"));
    EXPECT_EQ(indexingProgressText(fr, 3, 4), QStringLiteral("3 cha\u00eenes \u00b7 4 titres index\u00e9s\u2026"));
}

} // namespace
