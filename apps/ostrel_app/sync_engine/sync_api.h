// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include "sync/sync_model.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <memory>
#include <vector>

namespace ostrel {

class ApiClient;

// The sync endpoints of the makers' server over the app's client.
class SyncApi {
public:
    static constexpr int kPageSize = 200;

    explicit SyncApi(std::shared_ptr<ApiClient> client)
        : m_client(std::move(client))
    {
    }
    const std::shared_ptr<ApiClient>& client() const { return m_client; }

    // One page of "/v1/sync/changes" ("changes") or "/v1/sync/snapshot" ("items") after the cursor.
    QCoro::Task<SyncPage> fetchSyncPage(QString path, SyncCursor cursor, QString listKey);
    QCoro::Task<SyncMutationsReply> postSyncMutations(std::vector<SyncOp> ops);
    // The account's devices; entries that cannot be read are skipped.
    QCoro::Task<std::vector<SyncDevice>> fetchSyncDevices();

private:
    std::shared_ptr<ApiClient> m_client;
};

} // namespace ostrel
