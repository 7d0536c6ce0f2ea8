// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "sync_engine/sync_api.h"

#include "account/api_client.h"

#include <QJsonArray>

namespace ostrel {

// Builds a query or JSON body for each sync request, awaits the app's client and turns the JSON
// answer into typed values with the shared codecs. The client is the one piece of state. Nothing
// is caught here, so an exception thrown while awaiting the client reaches the awaiting caller.
QCoro::Task<SyncPage> SyncApi::fetchSyncPage(QString path, SyncCursor cursor, QString listKey)
{
    ApiQuery query;
    // The parameter is left out for an initial cursor; cursor.value is dereferenced only behind
    // this test.
    if (!cursor.isInitial())
        query.append({QStringLiteral("cursor"), *cursor.value});
    query.append({QStringLiteral("kinds"), syncEntitiesParam()});
    query.append({QStringLiteral("limit"), QString::number(kPageSize)});
    const QJsonObject answer = co_await m_client->getJson(std::move(path), true, std::move(query));
    co_return syncPageFromJson(answer, listKey);
}

QCoro::Task<SyncMutationsReply> SyncApi::postSyncMutations(std::vector<SyncOp> ops)
{
    QJsonArray list;
    for (const SyncOp& op : ops)
        list.append(syncOpToJson(op));
    const QJsonObject answer = co_await m_client->apiSendJson(QStringLiteral("/v1/sync/mutations"), true,
                                                              QJsonObject{{QStringLiteral("ops"), list}});
    co_return syncMutationsReplyFromJson(answer);
}

QCoro::Task<std::vector<SyncDevice>> SyncApi::fetchSyncDevices()
{
    const QJsonObject answer = co_await m_client->getJson(QStringLiteral("/v1/sync/devices"), true);
    std::vector<SyncDevice> devices;
    // A missing "devices" or one that is not an array reads as an empty array, giving an empty
    // list.
    for (const QJsonValue& entry : answer.value(QStringLiteral("devices")).toArray())
        if (entry.isObject())
            if (std::optional<SyncDevice> device = syncDeviceFromJson(entry.toObject()))
                devices.push_back(std::move(*device));
    co_return devices;
}

} // namespace ostrel
