// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include "secure_store/memory_secure_store.h"
#include "secure_store/secure_store.h"
#include "settings/settings_state.h"
#include "sources/source_state.h"
#include "sources/tests/source_test_support.h"
#include "support/fake_http_server.h"
#include "support/fake_xtream_panel.h"
#include "support/ready_task.h"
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
            [](Ref&) { return SyncOpQueueCallback([](SyncOp) { return test::readyDone(); }); }),
    };
}

// A source harness with a keychain and a fake Xtream panel (700 channels, 300 films, 20 series).
class PanelSourceHarness : public SourceStoreHarness {
public:
    std::vector<Override> overrides() { return sourceStateOverrides(*this, keychain); }

    // Stores the panel as the Xtream source "xt1", "My panel".
    SourceRecord storePanelSource(SourceRecordsStore& store)
    {
        SourceRecord record = sourceRecord(QStringLiteral("xt1"), QStringLiteral("My panel"));
        record.type = SourceKind::xtream();
        record.configValues = panel.config();
        test::waitFor(store.upsertSourceRecord(record));
        return record;
    }

    std::shared_ptr<MemorySecureStore> keychain = std::make_shared<MemorySecureStore>();
    FakeHttpServer server;
    FakeXtreamPanel panel{server, FakeXtreamCatalogShape{.liveStreams = 700, .vodStreams = 300, .series = 20}};
};

} // namespace ostrel::test
