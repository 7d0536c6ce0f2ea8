// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include "sources/source_maintenance.h"

#include <functional>
#include <optional>

namespace ostrel::test {

// The reset's account side over members a test sets: each step a function (none does nothing),
// the account as values (signed out by default).
class FakeAccountResetEnvironment final : public AccountResetEnvironment {
public:
    QCoro::Task<void> pushQueuedWrites() override { return push ? push() : nothing(); }
    QCoro::Task<void> closeUserDataStores() override { return closeStores ? closeStores() : nothing(); }
    QCoro::Task<void> clearSyncCursors() override { return clearCursors ? clearCursors() : nothing(); }
    bool isSignedIn() override { return signedIn; }
    QCoro::Task<QJsonObject> fetchAccountBootstrap() override { return bootstrap ? bootstrap() : emptyBootstrap(); }
    std::optional<QString> selectedProfileId() override { return profileId; }
    QCoro::Task<void> syncSelectedProfile(bool force) override { return syncProfile ? syncProfile(force) : nothing(); }

    std::function<QCoro::Task<void>()> push;
    std::function<QCoro::Task<void>()> closeStores;
    std::function<QCoro::Task<void>()> clearCursors;
    bool signedIn = false;
    std::function<QCoro::Task<QJsonObject>()> bootstrap;
    std::optional<QString> profileId;
    std::function<QCoro::Task<void>(bool force)> syncProfile;

private:
    static QCoro::Task<void> nothing() { co_return; }
    static QCoro::Task<QJsonObject> emptyBootstrap() { co_return QJsonObject{}; }
};

} // namespace ostrel::test
