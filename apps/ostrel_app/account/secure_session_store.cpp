// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "account/secure_session_store.h"

#include "account/account_log.h"
#include "account/session_reports.h"
#include "preferences/preferences.h"

#include <array>

namespace ostrel {

namespace {

// Keeps one session's four token entries in the keychain, with a fallback copy in the preferences
// or in memory. The public read, write and clear each take a turn on the chain first, and the
// private helpers run inside that turn. A write tries the keychain and drops the fallback on
// success; otherwise it writes the fallback and removes the keychain entries. A read prefers the
// fallback and tries to move it back. The order of the keys here matters: value arrays are matched
// to it by index, and the expiry must stay last.
const std::array<QString, 4>& sessionKeys()
{
    static const std::array<QString, 4> keys{kSessionAccessTokenKey, kSessionRefreshTokenKey, kSessionTokenTypeKey,
                                             kSessionExpiresAtKey};
    return keys;
}

// Turns an unavailable result into an exception, so that callers handle it in the same catch as
// errors thrown by the store itself.
[[noreturn]] void throwUnavailable(const QString& reason)
{
    throw SecureStoreException(QStringLiteral("SECURE_STORE_UNAVAILABLE"),
                               reason.isEmpty() ? QStringLiteral("No keychain is available.") : reason);
}

// The exception is rethrown here because an exception pointer cannot be inspected otherwise. A
// SecureStoreException with another code counts as available.
bool isUnavailable(const std::exception_ptr& error)
{
    try {
        std::rethrow_exception(error);
    } catch (const SecureStoreException& failure) {
        return failure.code() == QLatin1String("SECURE_STORE_UNAVAILABLE");
    } catch (...) {
        return false;
    }
}

} // namespace

SecureSessionStore::SecureSessionStore(std::shared_ptr<SecureStore> secureStore, AppErrorReporter& reporter,
                                       Preferences* fallback)
    : m_secure(std::move(secureStore))
    , m_reporter(reporter)
    , m_fallback(fallback)
{
}

std::optional<SessionTokens> SecureSessionStore::readFallback() const
{
    // The memory copy is used only when there is no preferences store; with one, the four entries
    // are read from there each time.
    if (!m_fallback)
        return m_memoryCopy;
    std::array<std::optional<QString>, 4> values;
    for (std::size_t i = 0; i < values.size(); ++i)
        values[i] = m_fallback->readText(kSessionFallbackPrefix + sessionKeys()[i]);
    return sessionTokensFromStored(values[0], values[1], values[2], values[3]);
}

void SecureSessionStore::writeFallback(const SessionTokens& tokens)
{
    if (!m_fallback) {
        m_memoryCopy = tokens;
        return;
    }
    // Same order as sessionKeys(), since the loop pairs key and value by index.
    const std::array<QString, 4> values{tokens.accessToken, tokens.refreshToken, tokens.tokenType,
                                        sessionExpiryText(tokens.expiresAt)};
    for (std::size_t i = 0; i < values.size(); ++i)
        m_fallback->setText(kSessionFallbackPrefix + sessionKeys()[i], values[i]);
    // Written at once: a crash before the delayed write would lose the session.
    m_fallback->flush();
}

void SecureSessionStore::removeFallback()
{
    m_memoryCopy.reset();
    if (!m_fallback)
        return;
    // Flushes only when an entry was really there, so the usual keychain write without a fallback
    // copy forces no write of the preferences.
    bool removed = false;
    for (const QString& key : sessionKeys()) {
        if (m_fallback->contains(kSessionFallbackPrefix + key)) {
            m_fallback->remove(kSessionFallbackPrefix + key);
            removed = true;
        }
    }
    if (removed)
        m_fallback->flush();
}

QCoro::Task<std::optional<SessionTokens>> SecureSessionStore::readStoredSession()
{
    // The turn is held until the coroutine ends, so the move into the keychain below cannot
    // interleave with another write or clear. That is also why writeBody is called there:
    // writeStoredSession would wait for the turn this call still holds.
    const TurnChain::Turn turn = co_await m_chain.enter();
    std::optional<SessionTokens> keychain = co_await readKeychain();
    if (const std::optional<SessionTokens> fallback = readFallback()) {
        // The copy that the keychain refused wins; move it there if the keychain now takes it.
        co_await writeBody(*fallback);
        co_return fallback;
    }
    co_return keychain;
}

QCoro::Task<void> SecureSessionStore::writeStoredSession(SessionTokens tokens)
{
    const TurnChain::Turn turn = co_await m_chain.enter();
    co_await writeBody(std::move(tokens));
}

QCoro::Task<void> SecureSessionStore::clearStoredSession()
{
    const TurnChain::Turn turn = co_await m_chain.enter();
    bool reported = false;
    for (const QString& key : sessionKeys()) {
        try {
            const SecureWriteResult result = co_await m_secure->remove(kSessionSecureService, key);
            if (result.isUnavailable())
                throwUnavailable(result.reason);
        } catch (...) {
            const std::exception_ptr error = std::current_exception();
            // Only the first failure of a clear is reported. Other errors do not stop the loop, so
            // the remaining keys are still tried.
            if (!reported)
                reportSessionFailure(m_reporter, error, QStringLiteral("secure_storage_clear_session"));
            reported = true;
            // A missing keychain holds nothing of ours; asking again would only wait again.
            if (isUnavailable(error))
                break;
        }
    }
    // Reached after failures and the early break too; a fallback copy left here would bring the
    // session back at the next read.
    removeFallback();
}

// Expects the caller to hold the turn. The failure is carried out of the catch blocks because the
// cleanup at the end must be awaited, which C++ does not allow inside a handler.
QCoro::Task<void> SecureSessionStore::writeBody(SessionTokens tokens)
{
    std::exception_ptr failure;
    try {
        co_await writeKeychain(tokens);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure) {
        // A fallback that cannot be removed counts as a failed write: the old copy would win over
        // the new keychain entries at the next read, so it is overwritten with the new tokens
        // below.
        try {
            removeFallback();
            co_return;
        } catch (...) {
            failure = std::current_exception();
        }
    }
    reportSessionFailure(m_reporter, failure, QStringLiteral("secure_storage_write_session"));
    writeFallback(tokens);
    // Logged once per store object, although each failed write is reported.
    if (!m_warnedMemoryOnly) {
        m_warnedMemoryOnly = true;
        logWarning(lcAccount(), m_fallback ? QStringLiteral("session: keychain unavailable; the session is kept in "
                                                            "the private preferences file")
                                           : QStringLiteral("session: keychain unavailable; the session is kept in "
                                                            "memory for this run"));
    }
    // Done after the fallback is written, so the tokens have a place before older or half-written
    // keychain entries go.
    co_await removeKeychainEntriesQuietly();
}

QCoro::Task<void> SecureSessionStore::writeKeychain(SessionTokens tokens)
{
    // Without its expiry entry a set is unreadable: remove it first, write it last.
    const SecureWriteResult removed = co_await m_secure->remove(kSessionSecureService, kSessionExpiresAtKey);
    if (removed.isUnavailable())
        throwUnavailable(removed.reason);
    const std::array<QString, 4> values{tokens.accessToken, tokens.refreshToken, tokens.tokenType,
                                        sessionExpiryText(tokens.expiresAt)};
    // If the write stops at index 1, the new access token may stand beside the old refresh token,
    // but the expiry entry is already gone, so readKeychain finds no session.
    for (std::size_t i = 0; i < values.size(); ++i) {
        const SecureWriteResult written = co_await m_secure->write(kSessionSecureService, sessionKeys()[i], values[i]);
        if (written.isUnavailable())
            throwUnavailable(written.reason);
    }
}

// Never passes a failure on: it is reported and answered as no session, which lets
// readStoredSession go on to the fallback copy. A missing entry ends the read without a report.
QCoro::Task<std::optional<SessionTokens>> SecureSessionStore::readKeychain()
{
    std::array<std::optional<QString>, 4> values;
    try {
        for (std::size_t i = 0; i < values.size(); ++i) {
            const SecureReadResult read = co_await m_secure->read(kSessionSecureService, sessionKeys()[i]);
            if (read.isUnavailable())
                throwUnavailable(read.reason);
            if (!read.isFound())
                co_return std::nullopt; // an incomplete set is no session
            values[i] = read.value;
        }
    } catch (...) {
        reportSessionFailure(m_reporter, std::current_exception(), QStringLiteral("secure_storage_read_session"));
        co_return std::nullopt;
    }
    co_return sessionTokensFromStored(values[0], values[1], values[2], values[3]);
}

QCoro::Task<void> SecureSessionStore::removeKeychainEntriesQuietly()
{
    for (const QString& key : sessionKeys()) {
        try {
            const SecureWriteResult result = co_await m_secure->remove(kSessionSecureService, key);
            // An unavailable keychain ends the cleanup at once, while an exception on one key
            // still lets the next one be tried.
            if (result.isUnavailable())
                co_return;
        } catch (...) {
            // Ignored: a set left without its expiry entry reads as no session.
        }
    }
}

} // namespace ostrel
