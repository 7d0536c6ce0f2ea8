// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "sources/source_secret_keeper.h"

#include "core/redaction.h"
#include "sources/sources_log.h"

#include <QUrl>

namespace ostrel {

// Decides which connection values are secrets, then carries them between the secure store and this
// process's memory. Written and read values land in m_known, which answers later calls without the
// store; a reference that gave nothing lands in m_unanswered, and resolve() returns none for it
// until keep() or forget() clears it. Store exceptions are caught in each operation, so callers
// see false or none instead of SecureStoreException.
bool isSecretSourceConfigValue(const SourceKind& kind, const QString& key, const QString& value)
{
    if (value.isEmpty())
        return false;
    if (key == u"password")
        return true;
    // Of the remaining keys, only those ending in "url" in any letter case go on: "m3uUrl" does,
    // while "username" is not a secret.
    if (!key.endsWith(u"url", Qt::CaseInsensitive))
        return false;
    if (addressCarriesCredentials(value))
        return true;
    if (!kind.isStremio())
        return false;
    // An add-on's own configuration (often its token) sits in the path before the manifest.
    QStringList segments = QUrl(value.trimmed()).path().split(u'/', Qt::SkipEmptyParts);
    // A path of "/abc/manifest.json" leaves "abc" and counts as secret; "/manifest.json" leaves
    // nothing and does not.
    if (!segments.isEmpty() && segments.last() == u"manifest.json")
        segments.removeLast();
    return !segments.isEmpty();
}

SourceSecretKeeper::SourceSecretKeeper(std::shared_ptr<SecureStore> secureStore)
    : m_store(std::move(secureStore))
{
}

void SourceSecretKeeper::warnUnavailable(const QString& reason)
{
    if (m_warnedUnavailable)
        return;
    m_warnedUnavailable = true;
    logWarning(lcSources(),
               QStringLiteral("Keychain unavailable (%1); source passwords and credential-bearing addresses are "
                              "kept in the private preferences file")
                   .arg(reason.isEmpty() ? QStringLiteral("no answer") : reason));
}

QCoro::Task<bool> SourceSecretKeeper::keep(QString ref, QString value)
{
    if (!m_store)
        co_return false;
    if (const auto it = m_known.constFind(ref); it != m_known.constEnd() && *it == value)
        co_return true;
    SecureWriteResult result;
    try {
        result = co_await m_store->write(kSourceSecretService, ref, value);
    } catch (const SecureStoreException& error) {
        result = SecureWriteResult::unavailable(error.code());
    }
    // Cleared whatever the write gave, so the next resolve() asks the store again.
    m_unanswered.remove(ref);
    if (!result.isDone()) {
        // An older value must not outlive a failed write here, or knows() and resolve() would go
        // on answering with it.
        m_known.remove(ref);
        warnUnavailable(result.reason);
        co_return false;
    }
    m_known.insert(ref, value);
    co_return true;
}

QCoro::Task<std::optional<QString>> SourceSecretKeeper::resolve(QString ref)
{
    if (const auto it = m_known.constFind(ref); it != m_known.constEnd())
        co_return *it; // coreturn-ok: a const iterator
    if (!m_store || m_unanswered.contains(ref))
        co_return std::nullopt;
    SecureReadResult result;
    try {
        result = co_await m_store->read(kSourceSecretService, ref);
    } catch (const SecureStoreException& error) {
        result = SecureReadResult::unavailable(error.code());
    }
    if (result.isFound()) {
        m_known.insert(ref, result.value);
        co_return result.value;
    }
    // Asking again would wait on the keychain again for the same answer; a save of a new value
    // (keep) lifts this.
    m_unanswered.insert(ref);
    // The two warnings have separate flags, so a missing entry does not silence a later report of
    // an unavailable keychain.
    if (result.isUnavailable()) {
        warnUnavailable(result.reason);
    } else if (!m_warnedMissing) {
        m_warnedMissing = true;
        logWarning(lcSources(), QStringLiteral("A source secret is missing from the keychain"));
    }
    co_return std::nullopt;
}

QCoro::Task<void> SourceSecretKeeper::forget(QString ref)
{
    // Dropped before the removal is awaited, so known() stops giving the value even if the removal
    // fails.
    m_known.remove(ref);
    m_unanswered.remove(ref);
    if (!m_store)
        co_return;
    try {
        const SecureWriteResult result = co_await m_store->remove(kSourceSecretService, ref);
        if (!result.isDone())
            warnUnavailable(result.reason);
    } catch (const SecureStoreException& error) {
        logWarning(lcSources(),
                   QStringLiteral("Could not remove a source password from the keychain (%1)").arg(error.code()));
    }
}

} // namespace ostrel
