// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "sources/source_issues.h"

#include "sources/source_state.h"
#include "sources/tests/source_test_support.h"
#include "support/qt_print.h"
#include "support/ready_task.h"

#include <gtest/gtest.h>

using namespace ostrel;
using namespace ostrel::test;
using namespace std::chrono_literals;

namespace {

// Drives the event loop until the task is finished and hands back its result, with a limit of 10
// s, so a coroutine can be used inside a plain test body.
template <typename T> T run(QCoro::Task<T>&& task) { return waitFor(std::move(task), 10s); }

// The container in the second test derives its active sources from this holder, so one setState
// call changes the list and sends the change on to the attention list and the seen map.
const ValueHolder<SourceRecordList> testActiveSources{"testActiveSources", {}};

// Works on its own copy, so the record passed in stays as it was. Both codes are overwritten on
// each call: withIndex(a, ready) also drops the TIMEOUT that a carried, because the omitted
// arguments are nullopt.
SourceRecord withIndex(SourceRecord record, SourceIndexState state, std::optional<QString> indexError = {},
                       std::optional<QString> errorCode = {})
{
    record.indexState = state;
    record.lastIndexError = std::move(indexError);
    record.lastErrorCode = std::move(errorCode);
    return record;
}

TEST(SourceIssues, TheBannerListsActiveSourcesInTroubleThatAreNeitherHeldBackNorSeenInThatState)
{
    struct Case {
        const char* what;
        SourceIndexState state;
        std::optional<QString> indexError;
        std::optional<QString> errorCode;
        bool active;
        bool heldBack;
        std::optional<QString> seen;
        bool shown;
    };
    const QString timeout = QStringLiteral("TIMEOUT");
    // A seen mark is the state, a colon and the code. With "error:TIMEOUT" seen, a source now
    // failing with AUTH_FAILED has the mark "error:AUTH_FAILED" and shows again. The "validation
    // code" row has no index error, so its mark is made from lastErrorCode instead.
    const Case cases[] = {
        {"ready", SourceIndexState::ready, {}, {}, true, false, {}, false},
        {"syncing", SourceIndexState::syncing, {}, {}, true, false, {}, false},
        {"stale", SourceIndexState::stale, timeout, {}, true, false, {}, false},
        {"idle", SourceIndexState::idle, {}, {}, true, false, {}, false},
        {"error, never seen", SourceIndexState::error, timeout, {}, true, false, {}, true},
        {"empty, never seen", SourceIndexState::empty, {}, {}, true, false, {}, true},
        {"error seen in that state", SourceIndexState::error, timeout, {}, true, false, "error:TIMEOUT", false},
        {"another code since", SourceIndexState::error, "AUTH_FAILED", {}, true, false, "error:TIMEOUT", true},
        {"empty since the error", SourceIndexState::empty, {}, {}, true, false, "error:TIMEOUT", true},
        {"validation code", SourceIndexState::error, {}, "HOST_NOT_FOUND", true, false, "error:HOST_NOT_FOUND", false},
        {"switched off", SourceIndexState::error, timeout, {}, false, false, {}, false},
        {"waiting or backing off", SourceIndexState::error, "CONNECTION_LIMIT", {}, true, true, {}, false},
    };
    for (const Case& c : cases) {
        SourceRecord record = withIndex(sourceRecord(QStringLiteral("s")), c.state, c.indexError, c.errorCode);
        record.isActive = c.active;
        SourceRecordList active{record};
        // The function under test expects a list that holds active sources already, so the filter
        // is applied here. The "switched off" row therefore hands it an empty list.
        active.removeIf([](const SourceRecord& r) { return !r.isActive; });
        SourceIssueSeenMap seen;
        // A row without a mark passes an empty map, which means "read, nothing seen". That differs
        // from the nullopt used after the loop.
        if (c.seen)
            seen.insert(QStringLiteral("s"), *c.seen);
        const bool heldBack = c.heldBack;
        const SourceRecordList open = unacknowledgedSourceIssuesOf(sourcesNeedingAttentionOf(active), seen,
                                                                   [heldBack](const QString&) { return heldBack; });
        EXPECT_EQ(open.size(), c.shown ? 1 : 0) << c.what;
    }
    // Until the seen map is read, nothing is reported.
    const SourceRecordList inError{withIndex(sourceRecord(QStringLiteral("s")), SourceIndexState::error, timeout)};
    EXPECT_TRUE(unacknowledgedSourceIssuesOf(inError, std::nullopt, {}).isEmpty());
}

TEST(SourceIssues, StoredAcknowledgementsAreReadLenientlyAndWrittenOnlyWhenTheyChange)
{
    SourceStoreHarness h;
    // Text that is no JSON object gives an empty map. Inside an object each entry is judged by
    // itself: the number under "a" and the null under "c" are dropped while "b" is kept.
    const std::pair<const char*, SourceIssueSeenMap> stored[] = {
        {"", {}},
        {"not json", {}},
        {"[\"a\"]", {}},
        {"{\"a\": 1, \"b\": \"error:TIMEOUT\", \"c\": null}", {{QStringLiteral("b"), QStringLiteral("error:TIMEOUT")}}},
    };
    for (const auto& [text, expected] : stored) {
        h.preferences->setText(kSourceIssueSeenMapKey, QString::fromUtf8(text));
        EXPECT_EQ(readSourceIssueSeenMap(*h.preferences), expected) << text;
    }
    // The last round of the loop left an entry for "b" in storage; without this the container
    // would start with it.
    h.preferences->remove(kSourceIssueSeenMapKey);

    // The active sources come from a list the test changes; the seen map follows it.
    StateContainer container(
        h.scheduler,
        {
            preferencesAccess.overrideWith([&h](Ref&) { return h.preferences.get(); }),
            activeSourceRecords.overrideWith([](Ref& ref) { return test::readyValue(ref.watch(testActiveSources)); }),
        });
    int writes = 0;
    // Connected after the loop above, so its setText calls are not counted and writes starts from
    // the acknowledgements alone.
    QObject::connect(h.preferences.get(), &Preferences::changed, [&writes](const QString& key) {
        if (key == kSourceIssueSeenMapKey)
            ++writes;
    });
    auto& active = container.notifier(testActiveSources);
    const SourceRecord a =
        withIndex(sourceRecord(QStringLiteral("a")), SourceIndexState::error, QStringLiteral("TIMEOUT"));
    const SourceRecord b = withIndex(sourceRecord(QStringLiteral("b")), SourceIndexState::empty);
    active.setState({a, b});
    EXPECT_EQ(run(container.future(sourcesNeedingAttention)).size(), 2);
    EXPECT_EQ(run(container.future(sourceIssueSeenMap)), SourceIssueSeenMap());

    // The sources list shows the same two sources on two builds: one acknowledgement, one write.
    SourceIssueAcknowledger acknowledger(h.scheduler, [&container](const SourceRecordList& sources) {
        container.notifier(sourceIssueSeenMap).acknowledgeSourceIssues(sources);
    });
    acknowledger.shown({a, b});
    acknowledger.shown({a, b});
    // Advancing by zero runs what is due now. Both calls to shown came before it, so they end in a
    // single write.
    h.scheduler.advance(Millis(0));
    EXPECT_EQ(writes, 1);
    // The mark of "b" ends at the colon because an empty source has no code.
    EXPECT_EQ(readSourceIssueSeenMap(*h.preferences),
              (SourceIssueSeenMap{{QStringLiteral("a"), QStringLiteral("error:TIMEOUT")},
                                  {QStringLiteral("b"), QStringLiteral("empty:")}}));
    // The marks are already stored with the same values, so showing the sources once more must not
    // write again.
    acknowledger.shown({a, b});
    h.scheduler.advance(Millis(0));
    EXPECT_EQ(writes, 1);

    // "a" gets well, then fails again; "b" fails with a code now: both show again.
    active.setState({withIndex(a, SourceIndexState::ready), b});
    EXPECT_EQ(container.read(sourceIssueSeenMap).value(),
              (SourceIssueSeenMap{{QStringLiteral("b"), QStringLiteral("empty:")}}));
    // The stored mark is "empty:" and the new one would be "error:AUTH_FAILED", so the old
    // acknowledgement no longer covers "b".
    const SourceRecord bFailing = withIndex(b, SourceIndexState::error, QStringLiteral("AUTH_FAILED"));
    active.setState({a, bFailing});
    const SourceRecordList needing = run(container.future(sourcesNeedingAttention));
    // The empty last argument stands for no held-back check, so the marks alone decide here.
    const SourceRecordList open =
        unacknowledgedSourceIssuesOf(needing, container.read(sourceIssueSeenMap).dataValue(), {});
    EXPECT_EQ(idsOf(open), (QStringList{QStringLiteral("a"), QStringLiteral("b")}));

    // A new run reads what was stored.
    StateContainer next(h.scheduler,
                        {preferencesAccess.overrideWith([&h](Ref&) { return h.preferences.get(); }),
                         activeSourceRecords.overrideWith([](Ref&) { return test::readyValue(SourceRecordList{}); })});
    EXPECT_EQ(run(next.future(sourceIssueSeenMap)),
              (SourceIssueSeenMap{{QStringLiteral("b"), QStringLiteral("empty:")}}));
}

} // namespace
