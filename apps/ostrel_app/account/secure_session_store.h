// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include "account/session_store.h"
#include "async/turn_chain.h"
#include "core/app_error_reporter.h"
#include "secure_store/secure_store.h"

#include <memory>
#include <optional>

namespace ostrel {

// The session store over the system keychain: the four entries "session.accessToken",
// "session.refreshToken", "session.tokenType" and "session.expiresAt" under the service
// "app.ostrel.session". Operations run one at a time, in call order.
//
// Tokens are never written in the clear. When the keychain is missing, silent or refuses a
// write, the tokens of that write are kept in this process only (the user signs in again on the
// next run) and every later read and write tries the keychain again. A write first removes the
// expiry entry and writes it last, so a write that stops half-way never leaves a readable set
// mixing old and new tokens. Failures are reported as "secure_storage_read_session",
// "secure_storage_write_session" and "secure_storage_clear_session"; none reaches the caller.
class SecureSessionStore : public SessionStore {
public:
    SecureSessionStore(std::shared_ptr<SecureStore> secureStore, AppErrorReporter& reporter);

    QCoro::Task<std::optional<SessionTokens>> readStoredSession() override;
    QCoro::Task<void> writeStoredSession(SessionTokens tokens) override;
    QCoro::Task<void> clearStoredSession() override;

    // The tokens kept in memory because the keychain did not take them.
    bool holdsMemoryCopy() const { return m_memoryCopy.has_value(); }
    bool isIdle() const { return m_chain.isIdle(); }

private:
    QCoro::Task<void> writeBody(SessionTokens tokens);
    QCoro::Task<void> writeKeychain(SessionTokens tokens);
    QCoro::Task<std::optional<SessionTokens>> readKeychain();
    QCoro::Task<void> removeKeychainEntriesQuietly();

    std::shared_ptr<SecureStore> m_secure;
    AppErrorReporter& m_reporter;
    TurnChain m_chain;
    std::optional<SessionTokens> m_memoryCopy;
    bool m_warnedMemoryOnly = false;
};

} // namespace ostrel
