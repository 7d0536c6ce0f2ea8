// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "account/profile_screens_environment.h"

#include "account/account_service.h"
#include "core/app_error.h"
#include "core/app_error_reporter.h"
#include "core/ostrel_l10n.h"

#include <QPointer>

namespace ostrel {

// Sends the one-device setting to the account service, fetches the bootstrap again and returns the
// notice to show. A failed update is kept as an exception pointer until the container is known to
// be alive, and only then turned into words. A std::exception from the refetch leaves the success
// notice in place. Service and environment are held as shared pointers, so both outlive the waits.
QCoro::Task<QString> toggleOneDevicePlayback(StateContainer* container, bool limit, OstrelLocale language)
{
    const QPointer<QObject> lifeline = container->lifeline();
    const OstrelL10n& l10n = l10nForLanguage(language);
    const std::shared_ptr<AccountService> service = container->read(accountServiceSource);
    const std::shared_ptr<ProfileScreensEnvironment> environment = container->read(profileScreensEnvironmentSource);
    std::exception_ptr failure;
    AccountSettings answered;
    try {
        if (!service)
            throw ProgramError(QStringLiteral("no account service"));
        answered = co_await service->updateAccountSettings(limit);
    } catch (...) {
        failure = std::current_exception();
    }
    // The container may have been destroyed while the request was waiting; the empty text then
    // ends the call before the bootstrap is fetched again.
    if (!lifeline)
        co_return QString();
    if (failure)
        co_return environment ? environment->userErrorText(l10n, failure) : errorText(failure);
    if (environment) {
        // The screen reads the setting from the bootstrap, so it is fetched again.
        try {
            co_await environment->reloadAccountBootstrap();
        } catch (const std::exception&) {
            // The switch already changed on the server; the bootstrap state shows its own error.
        }
    }
    // The wording follows the answered settings, not the request: with limit true and an answer of
    // false, the notice says that multi-device playback is allowed.
    co_return answered.limitPlaybackToOneDevice ? l10n.text(QStringLiteral("Playback is limited to one device."),
                                                            QStringLiteral("Lecture limitée à un appareil."))
                                                : l10n.text(QStringLiteral("Multi-device playback is allowed."),
                                                            QStringLiteral("Lecture multi-appareils autorisée."));
}

} // namespace ostrel
