// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include "sync/sync_enums.h"

#include <QDateTime>
#include <QJsonObject>
#include <QMap>
#include <QString>

#ifndef Q_MOC_RUN
#include <QCoro/QCoroTask>
#endif

#include <array>
#include <memory>
#include <optional>

namespace ostrel {

class ApiClient;

// The linked account's feature switches, in SimklFeature order; a flag is on only when the
// server sent exactly true.
struct SimklFeatures {
    std::array<bool, enumCount<SimklFeature>()> flags{};

    bool has(SimklFeature feature) const { return flags[enumIndex(feature)]; }
    SimklFeatures with(SimklFeature feature, bool value) const
    {
        SimklFeatures copy = *this;
        copy.flags[enumIndex(feature)] = value;
        return copy;
    }
    static SimklFeatures fromJson(const QJsonObject& json);
    QJsonObject toJson() const;
    friend bool operator==(const SimklFeatures&, const SimklFeatures&) = default;
};

struct SimklAccount {
    QString userName;
    SimklFeatures features;
    std::optional<QString> accountType;
    bool isLegacy = false;
    bool needsReauth = false;
    std::optional<QDateTime> lastSyncAt;

    static SimklAccount fromJson(const QJsonObject& json);
    friend bool operator==(const SimklAccount&, const SimklAccount&) = default;
};

struct SimklPinChallenge {
    QString userCode;
    QString verificationUrl;
    int expiresIn = 900; // seconds

    static SimklPinChallenge fromJson(const QJsonObject& json);
    friend bool operator==(const SimklPinChallenge&, const SimklPinChallenge&) = default;
};

struct SimklSyncPreview {
    int ostrelCompleted = 0;
    int simklCompleted = 0;

    static SimklSyncPreview fromJson(const QJsonObject& json);
    friend bool operator==(const SimklSyncPreview&, const SimklSyncPreview&) = default;
};

// What an export or an import moved.
struct SimklTransferCount {
    int count = 0;

    static SimklTransferCount fromJson(const QJsonObject& json);
    friend bool operator==(const SimklTransferCount&, const SimklTransferCount&) = default;
};

// What the server took from Simkl on its own.
struct SimklCheckResult {
    int imported = 0;

    static SimklCheckResult fromJson(const QJsonObject& json);
    friend bool operator==(const SimklCheckResult&, const SimklCheckResult&) = default;
};

// The server's answer to a connection or poll request: the account when linked.
using SimklLink = std::optional<SimklAccount>;

// "connected" exactly true gives the account; anything else, none.
SimklLink simklLinkFromConnection(const QJsonObject& json);
// A successful poll knows only the user name.
SimklLink simklLinkFromPoll(const QJsonObject& json);

#ifndef Q_MOC_RUN
// The makers' server's Simkl requests; the server holds the link and talks to Simkl itself.
// Every call is authorised; failures are the client's OstrelApiException.
struct SimklApi {
    static QCoro::Task<SimklLink> fetchSimklConnection(std::shared_ptr<ApiClient> client);
    static QCoro::Task<SimklPinChallenge> startSimklPin(std::shared_ptr<ApiClient> client);
    static QCoro::Task<SimklLink> pollSimklPin(std::shared_ptr<ApiClient> client, QString userCode);
    static QCoro::Task<SimklSyncPreview> fetchSimklSyncPreview(std::shared_ptr<ApiClient> client);
    static QCoro::Task<SimklTransferCount> exportToSimkl(std::shared_ptr<ApiClient> client);
    static QCoro::Task<SimklTransferCount> importFromSimkl(std::shared_ptr<ApiClient> client);
    static QCoro::Task<SimklCheckResult> checkSimklSync(std::shared_ptr<ApiClient> client);
    // Sends nothing for an empty map.
    static QCoro::Task<void> saveSimklFeatures(std::shared_ptr<ApiClient> client, QMap<SimklFeature, bool> features);
    static QCoro::Task<void> disconnectSimkl(std::shared_ptr<ApiClient> client);
};
#endif

} // namespace ostrel
