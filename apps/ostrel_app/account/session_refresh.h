#pragma once

#include "account/api_client.h"
#include "account/session_store.h"
#include "account/session_tokens.h"
#include "core/app_error_reporter.h"
#include "state/stream.h"

#include <exception>
#include <optional>

namespace ostrel {

inline const QString kSessionRefreshPath = QStringLiteral("/v1/auth/refresh");
// Failed refreshes in a row that the back-off counts at most; the window then stays at 320 s.
inline constexpr int kMaxRefreshFailures = 7;

// The session half of the ApiClient: the tokens in memory, the refresh with its back-off, and
// the end of a session that the server refuses.

// cachedSession, else the stored session (read once and kept); none when signed out.
QCoro::Task<std::optional<SessionTokens>> currentSession(ApiClient& client);
// Keeps the tokens in memory, resets the back-off, then waits until they are stored.
QCoro::Task<void> adoptSession(ApiClient& client, SessionTokens tokens);
// Drops the tokens from memory, resets the back-off, then waits until the store is cleared.
QCoro::Task<void> forgetSession(ApiClient& client);

// POST /v1/auth/refresh {"refresh_token"} with only Content-Type. Fails with UNAUTHENTICATED
// without a session and REFRESH_BACKOFF inside the back-off window unless forced (nothing is
// sent then); a 401 or 403 drops the refused session (sessionEnded) and fails with the mapped
// error; no answer, any other status, or a 2xx answer without usable tokens advance the
// back-off and fail. Only refreshSessionOnce calls it.
QCoro::Task<SessionRefreshResult> refreshSession(ApiClient& client, bool force, AppErrorReporter& reporter);

// 5 s × 2^(n−1) after the n-th failure in a row, n at most 7.
Millis refreshBackoffDelay(int failures);
void noteRefreshFailure(ApiClient& client);
void resetRefreshBackoff(ApiClient& client);

// Forgets the session when the stored one is still the refused one (same refresh token),
// reports "auth_session_refused" and emits sessionEnded; otherwise a newer session stays.
QCoro::Task<void> dropRefusedSession(ApiClient& client, SessionTokens refused, std::exception_ptr error,
                                     AppErrorReporter& reporter);

// One event each time a refused session was dropped; a listener that comes later misses the
// earlier ones. Listen for as long as the client lives (cancel before it goes).
struct SessionEndedEvent {
    friend bool operator==(const SessionEndedEvent&, const SessionEndedEvent&) = default;
};
Stream<SessionEndedEvent> sessionEndedEvents(ApiClient& client);

// An OstrelApiException with status 401 or 403, or with no status and UNAUTHENTICATED.
bool isAuthFailure(const std::exception_ptr& error);
bool isAuthFailure(const std::exception& error);

// The ApiClient's session authority over the functions above.
class AccountSessionAuthority : public ApiSessionAuthority {
public:
    explicit AccountSessionAuthority(AppErrorReporter& reporter)
        : m_reporter(reporter)
    {
    }
    QCoro::Task<std::optional<SessionTokens>> currentSession(ApiClient& client) override;
    QCoro::Task<SessionRefreshResult> refreshSession(ApiClient& client, bool force) override;

private:
    AppErrorReporter& m_reporter;
};

} // namespace ostrel
