#pragma once

#include "secure_store/secure_store.h"
#include "settings/settings_state.h"
#include "sources/source_state.h"
#include "sources/tests/source_test_support.h"
#include "support/fake_xtream_panel.h"
#include "support/wait_for.h"
#include "sync/sync_op_queue.h"

#include <memory>
#include <vector>

namespace ostrel::test {

// What a state container needs to hold sources in a test: settings on the harness's
// preferences, secrets in `keychain`, and sync ops that go nowhere.
inline std::vector<Override> sourceStateOverrides(SourceStoreHarness& harness, std::shared_ptr<SecureStore> keychain)
{
    return {
        settingsRepositorySource.overrideWith([&harness](Ref&) {
            return SettingsRepository(*harness.preferences, harness.reporter, {}, {}, harness.clock);
        }),
        sourceSecretKeeperSource.overrideWith(
            [keychain](Ref&) { return std::make_shared<SourceSecretKeeper>(keychain); }),
        syncOpQueueSource.overrideWith(
            [](Ref&) { return SyncOpQueueCallback([](SyncOp) -> QCoro::Task<void> { co_return; }); }),
    };
}

// Stores the panel as the Xtream source "xt1", "My panel".
inline SourceRecord storePanelSource(SourceRecordsStore& store, const FakeXtreamPanel& panel)
{
    SourceRecord record = sourceRecord(QStringLiteral("xt1"), QStringLiteral("My panel"));
    record.type = SourceKind::xtream();
    record.configValues = panel.config();
    test::waitFor(store.upsertSourceRecord(record));
    return record;
}

} // namespace ostrel::test
