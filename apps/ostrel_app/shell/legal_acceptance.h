// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

// The account server keeps which version of the legal terms each account accepted; this
// device tells it once per account.

#include "state/state_container.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <memory>
#include <optional>

namespace ostrel {

class ApiClient;
class Preferences;

inline QString legalReportedVersionKey(const QString& accountId)
{
    return QStringLiteral("legal.reportedVersion.") + accountId;
}

// Tells the account server which version of the terms the signed-in account accepted.
class LegalAcceptanceService {
public:
    explicit LegalAcceptanceService(std::shared_ptr<ApiClient> client)
        : m_client(std::move(client))
    {
    }

    // Fails as the client fails; the answer is not read.
    QCoro::Task<void> postLegalAcceptance(QString version);

private:
    std::shared_ptr<ApiClient> m_client;
};

// Posts the current version unless this account already has it. `force`: none records only
// when the terms are accepted on this device, true always, false never. Never fails: a
// failure is logged and the next trigger tries again.
QCoro::Task<void> recordLegalAcceptance(std::shared_ptr<LegalAcceptanceService> service, Preferences* preferences,
                                        QString accountId, std::optional<bool> force, bool termsAccepted);
// The same with the container's server client, preferences and settings.
QCoro::Task<void> recordLegalAcceptance(StateContainer& container, QString accountId, std::optional<bool> force);

} // namespace ostrel
