// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "account/simkl_api.h"

#include "account/api_client.h"
#include "account/ostrel_api_exception.h"

#include <QJsonValue>

namespace ostrel {

namespace {

// Talks to the server's Simkl endpoints and turns the JSON answers into small value types. The
// SimklApi coroutines send their request through the client they are given and, where the answer
// matters, pass it to a fromJson() or a link reader. These readers settle for a default when a
// member is missing or of the wrong type, so a sparse answer still gives a value. Without a
// client, a request fails as UNAUTHENTICATED, the code that a refresh without a session also
// gives.
int numberOr(const QJsonObject& json, const char* key, int fallback)
{
    const QJsonValue value = json.value(QLatin1String(key));
    return value.isDouble() ? value.toInt() : fallback;
}

QString textOr(const QJsonObject& json, const char* key)
{
    const QJsonValue value = json.value(QLatin1String(key));
    return value.isString() ? value.toString() : QString();
}

// Only a JSON true counts: 1, "true", null and an absent member all read as false.
bool exactlyTrue(const QJsonObject& json, const char* key)
{
    const QJsonValue value = json.value(QLatin1String(key));
    return value.isBool() && value.toBool();
}

// The shared pointer is taken by value, so the coroutine keeps the client alive until the answer
// is in, even if the caller lets go of it.
QCoro::Task<QJsonObject> post(std::shared_ptr<ApiClient> client, QString path, QJsonObject body = {})
{
    if (!client)
        throw OstrelApiException(QStringLiteral("UNAUTHENTICATED"), QStringLiteral("Missing session"));
    co_return co_await client->apiSendJson(std::move(path), true, std::move(body));
}

} // namespace

SimklFeatures SimklFeatures::fromJson(const QJsonObject& json)
{
    SimklFeatures features;
    // Walks the known features, not the keys of the JSON: unknown keys are ignored and each
    // feature gets a definite value.
    for (const SimklFeature feature : enumValues<SimklFeature>()) {
        const QJsonValue value = json.value(enumWireText(feature));
        features.flags[enumIndex(feature)] = value.isBool() && value.toBool();
    }
    return features;
}

QJsonObject SimklFeatures::toJson() const
{
    QJsonObject json;
    for (const SimklFeature feature : enumValues<SimklFeature>())
        json.insert(enumWireText(feature), has(feature));
    return json;
}

SimklAccount SimklAccount::fromJson(const QJsonObject& json)
{
    SimklAccount account;
    account.userName = textOr(json, "user_name");
    // An absent or mistyped "features" becomes an empty object, which reads as every feature off.
    account.features = SimklFeatures::fromJson(json.value(QStringLiteral("features")).toObject());
    // Unlike the user name, which turns empty, a missing account type keeps the value that
    // SimklAccount starts with.
    if (json.value(QStringLiteral("account_type")).isString())
        account.accountType = json.value(QStringLiteral("account_type")).toString();
    account.isLegacy = exactlyTrue(json, "is_legacy");
    account.needsReauth = exactlyTrue(json, "needs_reauth");
    const QDateTime at = QDateTime::fromString(textOr(json, "last_sync_at"), Qt::ISODateWithMs);
    // An absent or unreadable time leaves lastSyncAt at its initial value.
    if (at.isValid())
        account.lastSyncAt = at;
    return account;
}

SimklPinChallenge SimklPinChallenge::fromJson(const QJsonObject& json)
{
    return SimklPinChallenge{textOr(json, "user_code"), textOr(json, "verification_url"),
                             numberOr(json, "expires_in", 900)};
}

SimklSyncPreview SimklSyncPreview::fromJson(const QJsonObject& json)
{
    return SimklSyncPreview{numberOr(json, "ostrel_completed", 0), numberOr(json, "simkl_completed", 0)};
}

SimklTransferCount SimklTransferCount::fromJson(const QJsonObject& json)
{
    return SimklTransferCount{numberOr(json, "count", 0)};
}

SimklCheckResult SimklCheckResult::fromJson(const QJsonObject& json)
{
    return SimklCheckResult{numberOr(json, "imported", 0)};
}

SimklLink simklLinkFromConnection(const QJsonObject& json)
{
    if (!exactlyTrue(json, "connected"))
        return std::nullopt;
    return SimklAccount::fromJson(json);
}

SimklLink simklLinkFromPoll(const QJsonObject& json)
{
    if (!exactlyTrue(json, "connected"))
        return std::nullopt;
    // Only the name is taken from a poll; the other members keep their defaults, so
    // fetchSimklConnection() is the way to the full account.
    SimklAccount account;
    account.userName = textOr(json, "user_name");
    return account;
}

QCoro::Task<SimklLink> SimklApi::fetchSimklConnection(std::shared_ptr<ApiClient> client)
{
    // This is a GET and does not go through post(), so it needs its own client check.
    if (!client)
        throw OstrelApiException(QStringLiteral("UNAUTHENTICATED"), QStringLiteral("Missing session"));
    const QJsonObject json = co_await client->getJson(QStringLiteral("/v1/simkl/connection"), true);
    co_return simklLinkFromConnection(json);
}

QCoro::Task<SimklPinChallenge> SimklApi::startSimklPin(std::shared_ptr<ApiClient> client)
{
    co_return SimklPinChallenge::fromJson(co_await post(client, QStringLiteral("/v1/simkl/pin/start")));
}

QCoro::Task<SimklLink> SimklApi::pollSimklPin(std::shared_ptr<ApiClient> client, QString userCode)
{
    const QJsonObject json =
        co_await post(client, QStringLiteral("/v1/simkl/pin/poll"), {{QStringLiteral("user_code"), userCode}});
    co_return simklLinkFromPoll(json);
}

QCoro::Task<SimklSyncPreview> SimklApi::fetchSimklSyncPreview(std::shared_ptr<ApiClient> client)
{
    co_return SimklSyncPreview::fromJson(co_await post(client, QStringLiteral("/v1/simkl/sync/preview")));
}

QCoro::Task<SimklTransferCount> SimklApi::exportToSimkl(std::shared_ptr<ApiClient> client)
{
    co_return SimklTransferCount::fromJson(co_await post(client, QStringLiteral("/v1/simkl/sync/export")));
}

QCoro::Task<SimklTransferCount> SimklApi::importFromSimkl(std::shared_ptr<ApiClient> client)
{
    co_return SimklTransferCount::fromJson(co_await post(client, QStringLiteral("/v1/simkl/sync/import")));
}

QCoro::Task<SimklCheckResult> SimklApi::checkSimklSync(std::shared_ptr<ApiClient> client)
{
    co_return SimklCheckResult::fromJson(co_await post(client, QStringLiteral("/v1/simkl/sync/check")));
}

QCoro::Task<void> SimklApi::saveSimklFeatures(std::shared_ptr<ApiClient> client, QMap<SimklFeature, bool> features)
{
    // Nothing to save succeeds without a request. The test comes before the client's, so an empty
    // map passes even with a null client.
    if (features.isEmpty())
        co_return;
    if (!client)
        throw OstrelApiException(QStringLiteral("UNAUTHENTICATED"), QStringLiteral("Missing session"));
    // Holds only the features in the map, unlike toJson(), which writes each one: a map with one
    // entry sends one flag.
    QJsonObject flags;
    for (auto it = features.cbegin(); it != features.cend(); ++it)
        flags.insert(enumWireText(it.key()), it.value());
    co_await client->apiSendJsonAuthorised(QStringLiteral("/v1/simkl/settings"), {{QStringLiteral("features"), flags}});
}

QCoro::Task<void> SimklApi::disconnectSimkl(std::shared_ptr<ApiClient> client)
{
    if (!client)
        throw OstrelApiException(QStringLiteral("UNAUTHENTICATED"), QStringLiteral("Missing session"));
    // There is no answer to hand on, so returning without a throw is the only sign of success.
    co_await client->apiSendNoContent(QStringLiteral("/v1/simkl/disconnect"));
}

} // namespace ostrel
