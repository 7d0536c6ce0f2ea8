// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "guide/guide_bindings.h"

#include "guide/guide_matching_service.h"
#include "guide/guide_store.h"

#include "clock/fake_clock.h"
#include "sqlite/database.h"
#include "sync/sync_model.h"

#include "support/log_capture.h"
#include "support/ready_task.h"
#include "support/temp_dir.h"
#include "support/wait_for.h"

#include <gtest/gtest.h>

using namespace ostrel;
using namespace ostrel::test;

namespace {

// The store over a real user-data file, with the sync ops it queues.
struct BindingFixture {
    // The order of the members matters: the store is built from dir and clock, and its callbacks
    // reach scope and ops, so these come before it and are destroyed after it.
    TempDir dir;
    FakeClock clock;
    UserDataScope scope{QStringLiteral("acc-1"), QStringLiteral("prof-1")};
    QList<SyncOp> ops;
    // The scope is handed over as a callback, so a test changes profile by assigning scope,
    // without a new store. Queued ops are only collected in ops, and the callback completes at
    // once.
    ChannelGuideBindingStore store{dir.file(QStringLiteral("ostrel_sync.db")), [this] { return scope; },
                                   [this](SyncOp op) {
                                       ops.append(std::move(op));
                                       return test::readyDone();
                                   },
                                   [] { return std::optional<QString>(QStringLiteral("device-1")); }, clock};

    QHash<QString, ChannelGuideBinding> load() { return test::waitFor(store.loadChannelGuideBindings()); }
    void save(const QString& channel, const QString& key, std::optional<QString> source)
    {
        test::waitFor(store.saveChannelGuideBinding({channel, QStringLiteral("g1"), key, std::move(source)}));
    }
    // (sync_state, source_id) of the scope's row, read straight from the file.
    std::optional<std::pair<QString, QString>> row(const QString& channel)
    {
        Database db = Database::open(dir.file(QStringLiteral("ostrel_sync.db")));
        // Goes around the store on a connection of its own, so it also finds rows that load()
        // leaves out, such as those marked pendingDelete.
        Statement s = db.prepare("SELECT sync_state, source_id FROM epg_channel_bindings WHERE account_id = ? AND "
                                 "profile_id = ? AND channel_id = ?");
        s.bindAll(scope.accountId, scope.profileId, channel);
        if (!s.step())
            return std::nullopt;
        return std::pair(s.get<QString>(0), s.get<QString>(1));
    }
};

} // namespace

TEST(ChannelGuideBindings, SaveReplacesAndQueuesPutsOnlyOnceTheSourceIsKnown)
{
    BindingFixture f;
    // The spaces around this source do not make it unknown: the save still queues a put, one of
    // the two counted below.
    f.save(QStringLiteral("src1:tf1"), QStringLiteral("tf1.fr"), QStringLiteral(" src1 "));
    f.save(QStringLiteral("src1:tf1"), QStringLiteral("tf1hd.fr"), QStringLiteral("src1"));
    f.save(QStringLiteral("loose"), QStringLiteral("m6.fr"), std::nullopt);

    const QHash<QString, ChannelGuideBinding> bindings = f.load();
    ASSERT_EQ(bindings.size(), 2);
    EXPECT_EQ(bindings.value(QStringLiteral("src1:tf1")),
              (ChannelGuideBinding{QStringLiteral("src1:tf1"), QStringLiteral("g1"), QStringLiteral("tf1hd.fr"),
                                   QStringLiteral("src1")}));
    // Without a source the binding is still stored and loaded; it is only kept out of the sync
    // queue.
    EXPECT_EQ(bindings.value(QStringLiteral("loose")).sourceId, std::nullopt);
    EXPECT_EQ(f.row(QStringLiteral("src1:tf1")), std::pair(QStringLiteral("pendingUpsert"), QStringLiteral("src1")));

    // Two puts for the bound channel, none for the one without a source.
    ASSERT_EQ(f.ops.size(), 2);
    const SyncOp& last = f.ops.last();
    EXPECT_EQ(last.kind, SyncEntity::epgBinding);
    EXPECT_EQ(last.action, SyncAction::put);
    // The channel and the source identify the op, while the chosen guide and its channel key
    // travel as data. Binding the channel to another key therefore addresses the same record.
    EXPECT_EQ(last.identity.keyText(), QStringLiteral("channel_id=src1:tf1|source_id=src1"));
    EXPECT_EQ(last.data, (QJsonObject{{QStringLiteral("epg_channel_id"), QStringLiteral("tf1hd.fr")},
                                      {QStringLiteral("epg_guide_id"), QStringLiteral("g1")}}));
    EXPECT_EQ(last.deviceId, QStringLiteral("device-1"));
    EXPECT_EQ(last.opId.size(), 32);
    // Exact equality works because the fake clock does not move unless a test advances it.
    EXPECT_EQ(last.createdAt, f.clock.now());
}

TEST(ChannelGuideBindings, RemovalDeletesLocalRowsAndMarksSyncedOnesForDeletion)
{
    BindingFixture f;
    f.save(QStringLiteral("src1:tf1"), QStringLiteral("tf1.fr"), QStringLiteral("src1"));
    f.save(QStringLiteral("loose"), QStringLiteral("m6.fr"), std::nullopt);
    // Drops the put queued by the setup, so the counts below are of removals alone.
    f.ops.clear();

    test::waitFor(f.store.removeChannelGuideBinding(QStringLiteral("loose")));
    EXPECT_EQ(f.row(QStringLiteral("loose")), std::nullopt);
    EXPECT_TRUE(f.ops.isEmpty());

    test::waitFor(f.store.removeChannelGuideBinding(QStringLiteral("src1:tf1")));
    // The row stays in the file as a mark for the sync, while load() already hides it from the
    // app.
    EXPECT_EQ(f.row(QStringLiteral("src1:tf1")), std::pair(QStringLiteral("pendingDelete"), QStringLiteral("src1")));
    EXPECT_TRUE(f.load().isEmpty());
    ASSERT_EQ(f.ops.size(), 1);
    EXPECT_EQ(f.ops[0].action, SyncAction::delete_);
    EXPECT_EQ(f.ops[0].identity.keyText(), QStringLiteral("channel_id=src1:tf1|source_id=src1"));
    // A delete carries no data; its identity is enough to name the record.
    EXPECT_EQ(f.ops[0].data, std::nullopt);

    // Removing what is not there changes nothing.
    test::waitFor(f.store.removeChannelGuideBinding(QStringLiteral("absent")));
    EXPECT_EQ(f.ops.size(), 1);
}

TEST(ChannelGuideBindings, EachProfileSeesItsOwnAndSignedOutBindingsUseEmptyIds)
{
    BindingFixture f;
    f.save(QStringLiteral("a:1"), QStringLiteral("k1"), QStringLiteral("a"));
    f.scope = {QStringLiteral("acc-1"), QStringLiteral("prof-2")};
    EXPECT_TRUE(f.load().isEmpty());
    // An empty scope stands for signed out, and row() binds the same empty ids, so it finds what
    // was saved under them.
    f.scope = {};
    f.save(QStringLiteral("a:2"), QStringLiteral("k2"), std::nullopt);
    // A missing source reads back from the file as empty text, whereas a loaded binding gives it
    // as nullopt.
    EXPECT_EQ(f.row(QStringLiteral("a:2")), std::pair(QStringLiteral("pendingUpsert"), QString()));
    EXPECT_EQ(f.load().keys(), QList<QString>{QStringLiteral("a:2")});
    f.scope = {QStringLiteral("acc-1"), QStringLiteral("prof-1")};
    // The signed-out binding has not moved into the profile: a:2 stays under the empty ids.
    EXPECT_EQ(f.load().keys(), QList<QString>{QStringLiteral("a:1")});
}

TEST(ChannelGuideBindings, BackfillGivesKnownSourcePrefixesOnly)
{
    BindingFixture f;
    // The source is taken from the text before the colon, and only if it is a known one: src1:tf1
    // gives src1. The last three must stay without a source: no colon, nothing before the colon,
    // and a prefix that is not among the given sources.
    for (const char* channel : {"src1:tf1", "src2:m6", "nocolon", ":empty", "gone:x"})
        f.save(QString::fromLatin1(channel), QStringLiteral("k"), std::nullopt);
    // The prefix says src1 but the binding already names another source, which the backfill must
    // not replace.
    f.save(QStringLiteral("src1:arte"), QStringLiteral("k"), QStringLiteral("other"));
    f.ops.clear();

    // With no known sources no prefix can match, so nothing is filled and the later run still
    // finds both.
    EXPECT_EQ(test::waitFor(f.store.backfillBindingSourceIds({})), 0);
    {
        LogCapture log;
        // The store is a member of the fixture, so the shared pointer gets a deleter that does
        // nothing; the default one would delete an object it does not own.
        test::waitFor(runBindingSourceBackfill(std::shared_ptr<ChannelGuideBindingStore>(&f.store, [](auto*) {}),
                                               {QStringLiteral("src1"), QStringLiteral("src2")}));
        EXPECT_TRUE(log.contains(QStringLiteral("[Ostrel][guide] 2 pin(s) gained their source")));
    }
    const QHash<QString, ChannelGuideBinding> bindings = f.load();
    EXPECT_EQ(bindings.value(QStringLiteral("src1:tf1")).sourceId, QStringLiteral("src1"));
    EXPECT_EQ(bindings.value(QStringLiteral("src2:m6")).sourceId, QStringLiteral("src2"));
    EXPECT_EQ(bindings.value(QStringLiteral("src1:arte")).sourceId, QStringLiteral("other"));
    for (const char* channel : {"nocolon", ":empty", "gone:x"})
        EXPECT_EQ(bindings.value(QString::fromLatin1(channel)).sourceId, std::nullopt) << channel;
    // The sync state and the queue are left as they were.
    EXPECT_EQ(f.row(QStringLiteral("src1:tf1")), std::pair(QStringLiteral("pendingUpsert"), QStringLiteral("src1")));
    EXPECT_TRUE(f.ops.isEmpty());
    {
        // A new capture, so the message of the first run cannot be found here. The second run has
        // nothing left to fill for src1 and must log no gain.
        LogCapture log;
        test::waitFor(runBindingSourceBackfill(std::shared_ptr<ChannelGuideBindingStore>(&f.store, [](auto*) {}),
                                               {QStringLiteral("src1")}));
        EXPECT_FALSE(log.contains(QStringLiteral("gained their source")));
    }
}

TEST(ChannelGuideBindings, TheMatcherKeepsTheBindingsOfTheProfileItReadThemFor)
{
    BindingFixture f;
    f.save(QStringLiteral("a:1"), QStringLiteral("k1"), QStringLiteral("a"));
    // The matcher needs a guide store to be built, but this test only reads bindings, so there is
    // no HTTP client.
    auto guides = std::make_shared<GuideStore>(
        GuideStore::Options{.http = nullptr,
                            .reporter = nullptr,
                            .clock = &f.clock,
                            .supportDirectory = CatalogStoreBase::fixedDirectory(f.dir.path())});
    // Declared after the fixture and so destroyed before it, which the borrowed store pointer
    // relies on.
    GuideMatchService service(guides, std::shared_ptr<ChannelGuideBindingStore>(&f.store, [](auto*) {}));
    EXPECT_EQ(test::waitFor(service.loadBindings()).keys(), QList<QString>{QStringLiteral("a:1")});

    // Written behind the matcher's back: seen only after the reset a binding change makes.
    f.save(QStringLiteral("a:2"), QStringLiteral("k2"), QStringLiteral("a"));
    EXPECT_EQ(test::waitFor(service.loadBindings()).size(), 1);
    service.resetBindingsAndMatches();
    EXPECT_EQ(test::waitFor(service.loadBindings()).size(), 2);

    // Another profile has none of them.
    f.scope = {QStringLiteral("acc-1"), QStringLiteral("prof-2")};
    // The change of scope is noticed without a reset: bindings held for one profile must not
    // answer for another.
    EXPECT_TRUE(test::waitFor(service.loadBindings()).isEmpty());
    f.scope = {QStringLiteral("acc-1"), QStringLiteral("prof-1")};
    EXPECT_EQ(test::waitFor(service.loadBindings()).size(), 2);
}
