// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "secure_store/memory_secure_store.h"

namespace ostrel {

namespace {

// Holds text secrets in a hash keyed by the service and key pair, and answers without ever
// suspending. Each operation checks the name first, then the availability switch, and only then
// touches the hash.
const QString kUnavailable = QStringLiteral("The secure store is switched off.");

} // namespace

QCoro::Task<SecureReadResult> MemorySecureStore::read(QString service, QString key)
{
    checkEntryName(service, key);
    if (!m_available)
        co_return SecureReadResult::unavailable(kUnavailable);
    const auto it = m_values.constFind({service, key});
    if (it == m_values.constEnd())
        co_return SecureReadResult::notFound();
    co_return SecureReadResult::found(*it);
}

QCoro::Task<SecureWriteResult> MemorySecureStore::write(QString service, QString key, QString value)
{
    checkEntryName(service, key);
    if (!m_available)
        co_return SecureWriteResult::unavailable(kUnavailable);
    // insert() replaces the value when the pair is already there, so a second write overwrites.
    m_values.insert({service, key}, value);
    co_return SecureWriteResult::done();
}

QCoro::Task<SecureWriteResult> MemorySecureStore::remove(QString service, QString key)
{
    checkEntryName(service, key);
    if (!m_available)
        co_return SecureWriteResult::unavailable(kUnavailable);
    // The result of the removal is ignored, so an absent entry also ends as done.
    m_values.remove({service, key});
    co_return SecureWriteResult::done();
}

} // namespace ostrel
