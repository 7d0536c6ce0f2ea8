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

class Preferences;

inline const QString kSessionFallbackPrefix = QStringLiteral("secure.session.fallback.");

// The session store over the system keychain: the four entries "session.accessToken",
// "session.refreshToken", "session.tokenType" and "session.expiresAt" under the service
// "app.ostrel.session". Operations run one at a time, in call order.
//
// When the keychain is missing, silent or refuses a write, the tokens of that write go to the
// fallback copy: the four keys behind "secure.session.fallback." in the preferences file, which
// is private to the user (0600) like the source passwords' fallback, so that a user without a
// keychain stays signed in across starts. A complete fallback copy wins at the next read and
// moves into the keychain as soon as it takes it. Without a preferences store the fallback
// copy is kept in this process only. Every later read and write tries the keychain again. A write first removes the
// expiry entry and writes it last, so a write that stops half-way never leaves a readable set
// mixing old and new tokens. Failures are reported as "secure_storage_read_session",
// "secure_storage_write_session" and "secure_storage_clear_session"; none reaches the caller.
class SecureSessionStore : public SessionStore {
public:
    SecureSessionStore(std::shared_ptr<SecureStore> secureStore, AppErrorReporter& reporter,
                       Preferences* fallback = nullptr);

    QCoro::Task<std::optional<SessionTokens>> readStoredSession() override;
    QCoro::Task<void> writeStoredSession(SessionTokens tokens) override;
    QCoro::Task<void> clearStoredSession() override;

    // The tokens kept in memory because the keychain did not take them and no preferences
    // store was given.
    bool holdsMemoryCopy() const { return m_memoryCopy.has_value(); }
    bool isIdle() const { return m_chain.isIdle(); }

private:
    QCoro::Task<void> writeBody(SessionTokens tokens);
    QCoro::Task<void> writeKeychain(SessionTokens tokens);
    QCoro::Task<std::optional<SessionTokens>> readKeychain();
    QCoro::Task<void> removeKeychainEntriesQuietly();
    std::optional<SessionTokens> readFallback() const;
    void writeFallback(const SessionTokens& tokens);
    void removeFallback();

    std::shared_ptr<SecureStore> m_secure;
    AppErrorReporter& m_reporter;
    Preferences* m_fallback;
    TurnChain m_chain;
    std::optional<SessionTokens> m_memoryCopy;
    bool m_warnedMemoryOnly = false;
};

} // namespace ostrel
