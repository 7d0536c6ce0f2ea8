// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "shell/legal_acceptance.h"

#include "account/api_client.h"
#include "core/app_error.h"
#include "core/app_services.h"
#include "preferences/preferences.h"
#include "settings/local_settings.h"
#include "settings/settings_state.h"
#include "shell/shell_log.h"
#include "sources/source_state.h"

#include <QJsonObject>

namespace ostrel {

// Tells the account server which terms version an account accepted, and remembers per account that
// it was told. The container overload gathers the service, preferences and setting up front and
// hands them to the coroutine, which decides whether to post, posts through this method and then
// stores the version. Failures in that coroutine end in a log line.
QCoro::Task<void> LegalAcceptanceService::postLegalAcceptance(QString version)
{
    if (!m_client)
        throw ProgramError(QStringLiteral("no account server client"));
    QCoro::Task<void> posting = m_client->apiPostIgnoringReply(QStringLiteral("/v1/me/legal-acceptance"), true,
                                                               QJsonObject{{QStringLiteral("version"), version}});
    co_await std::move(posting);
}

QCoro::Task<void> recordLegalAcceptance(std::shared_ptr<LegalAcceptanceService> service, Preferences* preferences,
                                        QString accountId, std::optional<bool> force, bool termsAccepted)
{
    // An empty optional is not equal to false, so the first test matches only an explicit false.
    // With none given the acceptance on this device decides; true goes on regardless of it.
    if (force == false || (!force && !termsAccepted))
        co_return;
    try {
        // Thrown inside the try block, so missing services or an empty account id are logged like
        // a failed post.
        if (!service || !preferences || accountId.isEmpty())
            throw ProgramError(QStringLiteral("not signed in"));
        // The account id is part of the key: id "42" gives "legal.reportedVersion.42", so a second
        // account on this device is still reported. A newer current version differs from the
        // stored one and is posted again.
        const QString key = legalReportedVersionKey(accountId);
        if (preferences->readText(key) == currentLegalVersion)
            co_return;
        QCoro::Task<void> posting = service->postLegalAcceptance(currentLegalVersion);
        co_await std::move(posting);
        // Written only after the post has come back. If it throws, the old value stays and the
        // next call posts again. The preferences pointer is used after the wait, so it must
        // outlive the task.
        preferences->setText(key, currentLegalVersion);
    } catch (const std::exception& error) {
        logLine(lcShell(), QStringLiteral("legal: acceptance not recorded yet: ") + QString::fromUtf8(error.what()));
    }
}

// Not a coroutine: the container is read now, and only what was read goes into the task.
QCoro::Task<void> recordLegalAcceptance(StateContainer& container, QString accountId, std::optional<bool> force)
{
    std::shared_ptr<LegalAcceptanceService> service;
    Preferences* preferences = nullptr;
    bool accepted = false;
    try {
        service = std::make_shared<LegalAcceptanceService>(container.services<AppServices>().serverClient);
        preferences = container.read(preferencesAccess);
        // Settings that have no value yet count as the defaults.
        accepted = container.read(settingsState).dataValue().value_or(LocalSettings{}).legalAccepted;
    } catch (const std::exception&) {
        // Without the run's services the recording fails below, and says so.
    }
    return recordLegalAcceptance(std::move(service), preferences, std::move(accountId), force, accepted);
}

} // namespace ostrel
