// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "account/account_service.h"

#include "account/account_log.h"
#include "account/ostrel_api_exception.h"
#include "account/session_refresh.h"
#include "account/session_reports.h"
#include "core/app_error_reporter.h"
#include "core/app_services.h"
#include "preferences/preferences.h"

#include <QJsonDocument>

namespace ostrel {

namespace {

// Signs accounts in and out against the server and keeps a small offline copy of the user in the
// preferences. Login, registration and an approved device poll all end in completeSignIn, which
// stores the tokens first and the offline copy second. restoreAccountSession refreshes those
// tokens at the server and falls back to the offline copy when that fails for a reason other than
// authentication. Signing out clears both stores. The offline copy is a convenience: standard
// exceptions while reading or writing it are logged and do not fail the operation.
void putIfNotBlank(QJsonObject& body, const QString& key, const QString& value)
{
    const QString trimmed = value.trimmed();
    if (!trimmed.isEmpty())
        body.insert(key, trimmed);
}

[[noreturn]] void missingField(const char* member)
{
    throw OstrelApiException(QStringLiteral("INVALID_RESPONSE"),
                             QStringLiteral("Missing device authorization field: ") + QLatin1String(member));
}

// The blank test works on a trimmed copy, but the text is returned as the server sent it, since a
// code has to go back unchanged.
QString requiredText(const QJsonObject& answer, const char* member)
{
    const QJsonValue value = answer.value(QLatin1String(member));
    if (!value.isString() || value.toString().trimmed().isEmpty())
        missingField(member);
    return value.toString();
}

// Accepts only a full address with a host. A bare path such as "/activate" is relative and gives
// none, as does a value that is not a text.
std::optional<QUrl> absoluteAddress(const QJsonValue& value)
{
    if (!value.isString() || value.toString().trimmed().isEmpty())
        return std::nullopt;
    const QUrl url(value.toString().trimmed(), QUrl::StrictMode);
    if (!url.isValid() || url.isRelative() || url.host().isEmpty())
        return std::nullopt;
    return url;
}

} // namespace

DeviceAuthorization parseDeviceAuthorization(const QJsonObject& answer)
{
    DeviceAuthorization authorization;
    authorization.deviceCode = requiredText(answer, "device_code");
    authorization.userCode = requiredText(answer, "user_code");
    const std::optional<QUrl> uri = absoluteAddress(answer.value(QStringLiteral("verification_uri")));
    if (!uri)
        missingField("verification_uri");
    authorization.verificationUri = *uri;
    // The complete address is optional: when it is absent or malformed the plain one takes its
    // place, so this field is filled in every authorization returned.
    authorization.verificationUriComplete =
        absoluteAddress(answer.value(QStringLiteral("verification_uri_complete"))).value_or(*uri);
    // A fraction is cut, so 2.9 polls every 2 seconds. A value outside the range, such as 0.5 or
    // 7200, or one that is not a number is ignored, and pollInterval keeps the default of
    // DeviceAuthorization.
    const QJsonValue interval = answer.value(QStringLiteral("interval"));
    // A server cannot make the device poll less than once a second nor wait for ever.
    if (interval.isDouble() && interval.toDouble() >= 1 && interval.toDouble() <= 3600)
        authorization.pollInterval = std::chrono::seconds(qint64(interval.toDouble()));
    return authorization;
}

AccountService::AccountService(std::shared_ptr<ApiClient> client, Preferences* preferences, AppErrorReporter* reporter)
    : m_client(std::move(client))
    , m_preferences(preferences)
    , m_reporter(reporter)
{
    // The other methods use m_client without testing it, so a null one is refused here. The
    // preferences and the reporter may be null and are tested before use; they are plain pointers
    // and must outlive the service.
    if (!m_client)
        throw ProgramError(QStringLiteral("the account service needs the server client"));
}

// The texts are taken by value because the coroutine goes on using them after the caller's
// expression has ended. A blank device id or name is left out of the body, while e-mail and
// password go out exactly as given.
QCoro::Task<AccountSession> AccountService::loginWithPassword(QString deviceId, QString deviceName, QString email,
                                                              QString password)
{
    QJsonObject body{{QStringLiteral("email"), email}, {QStringLiteral("password"), password}};
    putIfNotBlank(body, QStringLiteral("device_id"), deviceId);
    putIfNotBlank(body, QStringLiteral("device_name"), deviceName);
    const QJsonObject answer = co_await m_client->apiSendJson(QStringLiteral("/v1/auth/login"), false, body);
    co_return co_await completeSignIn(answer);
}

QCoro::Task<AccountSession> AccountService::registerAccount(QString deviceId, QString deviceName, QString email,
                                                            QString password, std::optional<QString> legalVersion)
{
    QJsonObject body{{QStringLiteral("email"), email}, {QStringLiteral("password"), password}};
    putIfNotBlank(body, QStringLiteral("device_id"), deviceId);
    putIfNotBlank(body, QStringLiteral("device_name"), deviceName);
    // Only an empty version is left out; unlike the device fields it is not trimmed.
    if (legalVersion && !legalVersion->isEmpty())
        body.insert(QStringLiteral("legal_version"), *legalVersion);
    const QJsonObject answer = co_await m_client->apiSendJson(QStringLiteral("/v1/auth/register"), false, body);
    co_return co_await completeSignIn(answer);
}

// Signs nobody in: no token is stored until pollDeviceAuthorization, given the device code
// returned here, is answered with "approved".
QCoro::Task<DeviceAuthorization> AccountService::startDeviceAuthorization(QString deviceId, QString deviceName)
{
    QJsonObject body;
    putIfNotBlank(body, QStringLiteral("device_id"), deviceId);
    putIfNotBlank(body, QStringLiteral("device_name"), deviceName);
    const QJsonObject answer = co_await m_client->apiSendJson(QStringLiteral("/v1/auth/device/init"), false, body);
    co_return parseDeviceAuthorization(answer);
}

QCoro::Task<DevicePollResult> AccountService::pollDeviceAuthorization(QString deviceCode)
{
    const QJsonObject answer = co_await m_client->apiSendJson(QStringLiteral("/v1/auth/device/poll"), false,
                                                              QJsonObject{{QStringLiteral("device_code"), deviceCode}});
    // An absent status reads as empty text and ends in the exception at the bottom; a status of
    // another JSON type throws DataFormatError here.
    const QString status = jsonTextMember(answer, QStringLiteral("status"));
    if (status == u"authorization_pending")
        co_return DevicePollPending{};
    if (status == u"slow_down")
        co_return DevicePollSlowDown{};
    if (status == u"expired_token")
        co_return DevicePollExpired{};
    if (status == u"access_denied")
        co_return DevicePollDenied{};
    if (status == u"approved") {
        // Tokens and offline copy are in place before the approved result is returned, so the
        // caller has no further step to complete the sign-in.
        AccountSession session = co_await completeSignIn(answer);
        co_return DevicePollApproved{std::move(session)};
    }
    // The status is server text of unknown length, so at most 64 characters of it enter the
    // message.
    throw OstrelApiException(QStringLiteral("INVALID_RESPONSE"),
                             QStringLiteral("Unknown device poll status: ") + status.left(64));
}

// Expects "tokens" and "user" side by side in the answer. Both are parsed before the first write,
// so a malformed answer throws and leaves an earlier session as it was.
QCoro::Task<AccountSession> AccountService::completeSignIn(QJsonObject answer)
{
    const QJsonValue tokensValue = answer.value(QStringLiteral("tokens"));
    if (!tokensValue.isObject())
        throw DataFormatError(QStringLiteral("the sign-in answer has no tokens object"));
    SessionTokens tokens = parseSessionTokens(tokensValue.toObject(), m_client->clock());
    // Checked before anything is stored: a session without a user is no sign-in.
    const AccountSession session = accountSessionFromResponse(answer);
    // Tokens come before the offline copy: if storing them throws, no user is cached for a session
    // that was not adopted.
    co_await adoptSession(m_client.get(), std::move(tokens));
    writeOfflineAccount(answer);
    co_return session;
}

QCoro::Task<void> AccountService::requestPasswordReset(EmailAddress email)
{
    co_await m_client->apiPostIgnoringReply(QStringLiteral("/v1/auth/password/forgot"), false,
                                            QJsonObject{{QStringLiteral("email"), email.value()}});
}

// The parameter types carry the checks: an EmailAddress, ResetCode or NewPassword exists only once
// its text has passed, so nothing is tested again here.
QCoro::Task<void> AccountService::resetPassword(EmailAddress email, ResetCode code, NewPassword password)
{
    co_await m_client->apiPostIgnoringReply(QStringLiteral("/v1/auth/password/reset"), false,
                                            QJsonObject{{QStringLiteral("email"), email.value()},
                                                        {QStringLiteral("code"), code.value()},
                                                        {QStringLiteral("new_password"), password.value()}});
}

// The current password is a plain text and not a NewPassword, so one shorter than today's minimum
// can still be sent and replaced.
QCoro::Task<void> AccountService::changePassword(QString currentPassword, NewPassword password)
{
    co_await m_client->apiPostIgnoringReply(QStringLiteral("/v1/auth/password/change"), true,
                                            QJsonObject{{QStringLiteral("current_password"), currentPassword},
                                                        {QStringLiteral("new_password"), password.value()}});
}

QCoro::Task<void> AccountService::sendEmailVerification()
{
    co_await m_client->apiPostIgnoringReply(QStringLiteral("/v1/auth/email-verification/send"), true, QJsonObject());
}

QCoro::Task<AccountUser> AccountService::confirmEmailVerification(EmailAddress email, ResetCode code)
{
    const QJsonObject answer = co_await m_client->apiSendJson(
        QStringLiteral("/v1/auth/email-verification/confirm"), false,
        QJsonObject{{QStringLiteral("email"), email.value()}, {QStringLiteral("code"), code.value()}});
    // Here the answer is the user object itself, not wrapped in a "user" member as in the sign-in
    // answers. The offline copy is not updated by this call.
    co_return parseAccountUser(answer);
}

QCoro::Task<void> AccountService::deleteAccount(QString password)
{
    co_await m_client->apiPostIgnoringReply(QStringLiteral("/v1/auth/account/delete"), true,
                                            QJsonObject{{QStringLiteral("password"), password}});
}

QCoro::Task<AccountSettings> AccountService::updateAccountSettings(bool limitPlaybackToOneDevice)
{
    const QJsonObject answer = co_await m_client->apiSendJsonAuthorised(
        QStringLiteral("/v1/me/account-settings"),
        QJsonObject{{QStringLiteral("limit_playback_to_one_device_at_a_time"), limitPlaybackToOneDevice}});
    co_return parseAccountSettings(answer);
}

// The server is told first, while the tokens that authorise the request are still held. Its
// failure is reported and then dropped, so signing out on the device also works without a
// connection.
QCoro::Task<void> AccountService::logoutOnServer()
{
    try {
        co_await m_client->apiPostIgnoringReply(QStringLiteral("/v1/auth/logout"), true, QJsonObject());
    } catch (...) {
        if (m_reporter)
            reportSessionFailure(*m_reporter, std::current_exception(), QStringLiteral("auth_logout_remote"));
    }
    // A failure to clear the tokens is kept back until the offline copy has been cleared too, then
    // thrown on to the caller.
    std::exception_ptr clearing;
    try {
        co_await forgetSession(m_client.get());
        co_await accountSession(*m_client).sessionStore().clearStoredSession();
    } catch (...) {
        clearing = std::current_exception();
    }
    clearOfflineAccount();
    if (clearing)
        std::rethrow_exception(clearing);
}

QCoro::Task<std::optional<AccountSession>> AccountService::restoreAccountSession()
{
    const std::optional<SessionTokens> tokens = co_await currentSession(m_client.get());
    // Without tokens nobody is signed in, so a cached user left behind is removed as well.
    if (!tokens) {
        clearOfflineAccount();
        co_return std::nullopt;
    }
    // C++ does not allow co_await inside a catch handler, so the exception is carried out of the
    // block and handled below. An answer without a user object also throws in the block and takes
    // this path.
    std::exception_ptr failure;
    try {
        const SessionRefreshResult refreshed = co_await m_client->refreshSessionOnce(true);
        AccountSession session = accountSessionFromResponse(refreshed.response);
        writeOfflineAccount(refreshed.response);
        co_return session;
    } catch (...) {
        failure = std::current_exception();
    }
    // The server has refused the session, so the offline copy must not bring it back: tokens and
    // copy are both cleared and the result is none.
    if (isAuthFailure(failure)) {
        co_await forgetSession(m_client.get());
        co_await accountSession(*m_client).sessionStore().clearStoredSession();
        clearOfflineAccount();
        co_return std::nullopt;
    }
    // A server that cannot be reached is an ordinary case offline and is not reported; other
    // failures are. Both go on to the offline copy.
    if (!isServerAwayError(failure) && m_reporter)
        reportSessionFailure(*m_reporter, failure, QStringLiteral("auth_restore_session_refresh"));
    co_return co_await readOfflineAccount();
}

// Needs the tokens as well as the cached user, since a cached user alone is no session. A cached
// "user" that is not an object throws and is caught at the end of the same function, so the caller
// sees none and the log has the reason.
QCoro::Task<std::optional<AccountSession>> AccountService::readOfflineAccount()
{
    try {
        const std::optional<SessionTokens> tokens = co_await currentSession(m_client.get());
        const std::optional<QJsonObject> cached = readOfflineJson(kOfflineSessionKey);
        if (!tokens || !cached)
            co_return std::nullopt;
        const QJsonValue user = cached->value(QStringLiteral("user"));
        if (!user.isObject())
            throw DataFormatError(QStringLiteral("the cached account has no user object"));
        co_return AccountSession{parseAccountUser(user.toObject()), true, false};
    } catch (const std::exception& error) {
        logLine(lcAccount(), QStringLiteral("session: offline account unreadable: ") + QString::fromUtf8(error.what()));
    }
    co_return std::nullopt;
}

// Goes straight to the offline copy, without the refresh that restoreAccountSession tries first,
// and marks what it finds as restored offline.
QCoro::Task<std::optional<AccountSession>> AccountService::readCachedAccount()
{
    std::optional<AccountSession> session = co_await readOfflineAccount();
    if (session)
        session->restoredOffline = true;
    co_return session;
}

void AccountService::writeOfflineAccount(const QJsonObject& answer)
{
    const QJsonValue user = answer.value(QStringLiteral("user"));
    // An answer without a user leaves the earlier copy standing instead of overwriting it with
    // nothing.
    if (!user.isObject() || !m_preferences)
        return;
    try {
        // Only the "user" member is copied, so the tokens in the same answer do not end up in the
        // preferences.
        m_preferences->setText(
            kOfflineSessionKey,
            QString::fromUtf8(
                QJsonDocument(QJsonObject{{QStringLiteral("user"), user}}).toJson(QJsonDocument::Compact)));
    } catch (const std::exception& error) {
        logLine(lcAccount(),
                QStringLiteral("session: offline account cache not written: ") + QString::fromUtf8(error.what()));
    }
}

void AccountService::clearOfflineAccount()
{
    if (!m_preferences)
        return;
    try {
        const std::optional<QJsonObject> cached = readOfflineJson(kOfflineSessionKey);
        // toObject gives an empty object for anything else, so a damaged copy yields an undefined
        // id and no exception.
        const QJsonValue id =
            cached ? cached->value(QStringLiteral("user")).toObject().value(QStringLiteral("id")) : QJsonValue();
        // The bootstrap key is built from the user id, which is known only from the session copy.
        // That copy therefore has to be read before it is removed below, or the bootstrap entry
        // could no longer be found.
        if (id.isString() && !id.toString().isEmpty())
            m_preferences->remove(offlineBootstrapKey(id.toString()));
        m_preferences->remove(kOfflineSessionKey);
    } catch (const std::exception& error) {
        logLine(lcAccount(),
                QStringLiteral("session: offline account cache not cleared: ") + QString::fromUtf8(error.what()));
    }
}

std::optional<QJsonObject> AccountService::readOfflineJson(const QString& key) const
{
    if (!m_preferences)
        return std::nullopt;
    try {
        const std::optional<QString> stored = m_preferences->readText(key);
        if (!stored)
            return std::nullopt;
        // Malformed text gives a null document, which is not an object, so broken JSON and a JSON
        // array both end as none.
        const QJsonDocument document = QJsonDocument::fromJson(stored->toUtf8());
        if (!document.isObject())
            return std::nullopt;
        return document.object();
    } catch (const std::exception& error) {
        logLine(lcAccount(),
                QStringLiteral("session: offline account cache unreadable: ") + QString::fromUtf8(error.what()));
        return std::nullopt;
    }
}

bool AccountService::hasOfflineBootstrap(const QString& userId) const
{
    if (userId.isEmpty())
        return false;
    const std::optional<QJsonObject> copy = readOfflineJson(offlineBootstrapKey(userId));
    const QJsonValue user = copy ? copy->value(QStringLiteral("user")) : QJsonValue();
    // The id inside the copy must equal the one asked for: a copy stored under the key of "u1"
    // whose user is "u2" does not count.
    return user.isObject() && user.toObject().value(QStringLiteral("id")) == QJsonValue(userId);
}

// Gives null both when the container has no services and when they have no server client, so
// callers must test the result.
std::shared_ptr<AccountService> buildAccountService(Ref& ref)
{
    try {
        AppServices& services = appServicesOf(ref);
        if (!services.serverClient)
            return nullptr;
        // The client is shared, but the preferences and the reporter are passed as addresses
        // inside the services, which therefore have to outlive the account service.
        return std::make_shared<AccountService>(services.serverClient, &services.preferences, &services.reporter);
    } catch (const std::logic_error&) {
        return nullptr; // a container without the run's services
    }
}

} // namespace ostrel
