// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

// The account requests of the makers' server that make, change and end a session, and this
// device's copy of the last signed-in account.

#include "account/account_inputs.h"
#include "account/account_records.h"
#include "account/account_session.h"
#include "account/api_client.h"
#include "state/state_container.h"

#ifndef Q_MOC_RUN
#include <QCoro/QCoroTask>
#endif
#include <QJsonObject>
#include <QString>
#include <QUrl>

#include <chrono>
#include <memory>
#include <optional>
#include <variant>

namespace ostrel {

class AppErrorReporter;
class Preferences;

inline const QString kOfflineSessionKey = QStringLiteral("account.offline.session.v1");
inline QString offlineBootstrapKey(const QString& userId)
{
    return QStringLiteral("account.offline.bootstrap.v1.") + userId;
}

// The start answer of a device sign-in.
struct DeviceAuthorization {
    QString deviceCode;
    QString userCode;
    QUrl verificationUri;
    QUrl verificationUriComplete; // verificationUri when the server gave none usable
    std::chrono::seconds pollInterval{5};
};
// "device_code" and "user_code" must be texts that are not blank, "verification_uri" an absolute
// address (INVALID_RESPONSE "Missing device authorization field: <member>"); an "interval" that
// is not a positive number is 5 seconds.
DeviceAuthorization parseDeviceAuthorization(const QJsonObject& answer);

struct DevicePollPending { };
struct DevicePollSlowDown { };
struct DevicePollExpired { };
struct DevicePollDenied { };
struct DevicePollApproved {
    AccountSession session;
};
using DevicePollResult =
    std::variant<DevicePollPending, DevicePollSlowDown, DevicePollExpired, DevicePollDenied, DevicePollApproved>;

// The account operations of the run, over the app's one server client and its session store.
// Only sessions made here (and the client's refresh) write the tokens; the preferences hold
// the offline copy of the account, never a token.
class AccountService {
public:
    AccountService(std::shared_ptr<ApiClient> client, Preferences* preferences, AppErrorReporter* reporter);

    ApiClient& client() const { return *m_client; }
    const std::shared_ptr<ApiClient>& sharedClient() const { return m_client; }

    // --- Signing in (no bearer token: there is no session yet) ---------------------------
    // "device_id" and "device_name" go only when not blank, trimmed; e-mail and password as given.
    QCoro::Task<AccountSession> loginWithPassword(QString deviceId, QString deviceName, QString email,
                                                  QString password);
    QCoro::Task<AccountSession> registerAccount(QString deviceId, QString deviceName, QString email, QString password,
                                                std::optional<QString> legalVersion);
    QCoro::Task<DeviceAuthorization> startDeviceAuthorization(QString deviceId, QString deviceName);
    QCoro::Task<DevicePollResult> pollDeviceAuthorization(QString deviceCode);
    // Adopts the answer's tokens (stored), then keeps its account as the offline copy.
    QCoro::Task<AccountSession> completeSignIn(QJsonObject answer);

    // --- Passwords, e-mail and the account ----------------------------------------------
    QCoro::Task<void> requestPasswordReset(EmailAddress email);
    QCoro::Task<void> resetPassword(EmailAddress email, ResetCode code, NewPassword password);
    QCoro::Task<void> changePassword(QString currentPassword, NewPassword password);
    QCoro::Task<void> sendEmailVerification();
    QCoro::Task<AccountUser> confirmEmailVerification(EmailAddress email, ResetCode code);
    QCoro::Task<void> deleteAccount(QString password);
    QCoro::Task<AccountSettings> updateAccountSettings(bool limitPlaybackToOneDevice);
    // Tells the server the session ends ("auth_logout_remote" when it cannot be told), then
    // forgets the tokens and the offline copy whatever it said.
    QCoro::Task<void> logoutOnServer();

    // --- Restoring the session at start and after the server was away ---------------------
    // None without tokens (the offline copy cleared) or when the server refuses them (both
    // cleared); the online session after a forced refresh; else the offline copy, if any.
    QCoro::Task<std::optional<AccountSession>> restoreAccountSession();
    // The tokens and the cached account together, as an offline session; none if either misses.
    QCoro::Task<std::optional<AccountSession>> readOfflineAccount();
    // The same, marked as restored from this device at start-up.
    QCoro::Task<std::optional<AccountSession>> readCachedAccount();

    // --- The offline copy ------------------------------------------------------------------
    // {"user": the answer's user} under "account.offline.session.v1"; nothing without a user.
    void writeOfflineAccount(const QJsonObject& answer);
    // The cached account's bootstrap copy, then the cached account.
    void clearOfflineAccount();
    std::optional<QJsonObject> readOfflineJson(const QString& key) const;
    // Whether this device keeps a bootstrap copy for the user (the same user id inside).
    bool hasOfflineBootstrap(const QString& userId) const;

private:
    std::shared_ptr<ApiClient> m_client;
    Preferences* m_preferences;
    AppErrorReporter* m_reporter;
};

// The run's account service; none in a container without the run's services.
std::shared_ptr<AccountService> buildAccountService(Ref& ref);
inline const ComputedHolder<std::shared_ptr<AccountService>> accountServiceSource{"accountService",
                                                                                  buildAccountService};

} // namespace ostrel
