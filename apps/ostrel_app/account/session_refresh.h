// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include "account/api_client.h"
#include "account/session_store.h"
#include "account/session_tokens.h"
#include "core/app_error_reporter.h"
#include "state/stream.h"

#include <exception>
#include <memory>
#include <optional>
#include <vector>

namespace ostrel {

inline const QString kSessionRefreshPath = QStringLiteral("/v1/auth/refresh");
// Failed refreshes in a row that the back-off counts at most; the window then stays at 320 s.
inline constexpr int kMaxRefreshFailures = 7;

// The session half of the ApiClient, kept by its AccountSessionAuthority: the tokens in memory,
// the refresh with its back-off, and the end of a session that the server refuses. The
// functions below take the client and work on its authority.

// cachedSession, else the stored session (read once and kept); none when signed out.
QCoro::Task<std::optional<SessionTokens>> currentSession(ApiClient* client);
// Keeps the tokens in memory, resets the back-off, then waits until they are stored.
QCoro::Task<void> adoptSession(ApiClient* client, SessionTokens tokens);
// Drops the tokens from memory, resets the back-off, then waits until the store is cleared.
QCoro::Task<void> forgetSession(ApiClient* client);

// POST /v1/auth/refresh {"refresh_token"} with only Content-Type. Fails with UNAUTHENTICATED
// without a session and REFRESH_BACKOFF inside the back-off window unless forced (nothing is
// sent then); a 401 or 403 drops the refused session (sessionEnded) and fails with the mapped
// error; no answer, any other status, or a 2xx answer without usable tokens advance the
// back-off and fail. Only refreshSessionOnce calls it.
QCoro::Task<SessionRefreshResult> refreshSession(ApiClient* client, bool force, AppErrorReporter* reporter);

// 5 s × 2^(n−1) after the n-th failure in a row, n at most 7.
Millis refreshBackoffDelay(int failures);
void noteRefreshFailure(ApiClient& client);
void resetRefreshBackoff(ApiClient& client);

// Forgets the session when the stored one is still the refused one (same refresh token),
// reports "auth_session_refused" and emits sessionEnded; otherwise a newer session stays.
QCoro::Task<void> dropRefusedSession(ApiClient* client, SessionTokens refused, std::exception_ptr error,
                                     AppErrorReporter* reporter);

// One event each time a refused session was dropped; a listener that comes later misses the
// earlier ones. A listener left when the client goes hears nothing more.
struct SessionEndedEvent {
    friend bool operator==(const SessionEndedEvent&, const SessionEndedEvent&) = default;
};
Stream<SessionEndedEvent> sessionEndedEvents(ApiClient& client);

// An OstrelApiException with status 401 or 403, or with no status and UNAUTHENTICATED.
bool isAuthFailure(const std::exception_ptr& error);
bool isAuthFailure(const std::exception& error);

// The session state of one client: the session store, the tokens in memory, the refresh
// back-off and who hears that a session ended. The functions above read and write it.
class AccountSessionAuthority : public ApiSessionAuthority {
public:
    AccountSessionAuthority(std::shared_ptr<SessionStore> store, AppErrorReporter& reporter);
    ~AccountSessionAuthority() override;

    QCoro::Task<std::optional<SessionTokens>> currentSession(ApiClient* client) override;
    QCoro::Task<SessionRefreshResult> refreshSession(ApiClient* client, bool force) override;

    SessionStore& sessionStore() const { return *m_store; }
    const std::shared_ptr<SessionStore>& sharedSessionStore() const { return m_store; }
    AppErrorReporter& reporter() const { return m_reporter; }

    const std::optional<SessionTokens>& cachedSession() const { return m_cachedSession; }
    void setCachedSession(std::optional<SessionTokens> session);
    // Counts every change of cachedSession, so a store read that an adopt or a forget
    // overtook does not put back what it read.
    quint64 sessionGeneration() const { return m_sessionGeneration; }
    int refreshFailures() const { return m_refreshFailures; }
    std::optional<Micros> nextRefreshAllowedAt() const { return m_nextRefreshAllowedAt; }
    void setRefreshBackoff(int failures, std::optional<Micros> nextAllowedAt);

    Stream<SessionEndedEvent> sessionEnded() const;
    void announceSessionEnded();

private:
    struct Listeners;

    std::shared_ptr<SessionStore> m_store;
    AppErrorReporter& m_reporter;
    std::optional<SessionTokens> m_cachedSession;
    quint64 m_sessionGeneration = 0;
    int m_refreshFailures = 0;
    std::optional<Micros> m_nextRefreshAllowedAt;
    std::shared_ptr<Listeners> m_listeners;
};

// The session authority of a client made by initApiClient; std::logic_error for any other.
AccountSessionAuthority& accountSession(ApiClient& client);

} // namespace ostrel
