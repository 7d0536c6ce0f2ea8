// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include "clock/clock.h"
#include "secure_store/secure_store.h"

namespace ostrel {

// The system keychain through qtkeychain (the Secret Service on Linux). A keychain that is
// missing, locked out of reach or silent past the time-out answers "unavailable"; the
// insecure plain-file fallback of qtkeychain is never used. Once it has been silent past the
// time-out it is not asked again in this run: every later call answers "unavailable" at once,
// so that no screen waits the time-out again for each secret.
class KeychainSecureStore : public SecureStore {
public:
    static constexpr Millis kDefaultTimeout{5000};

    explicit KeychainSecureStore(Scheduler& scheduler = Scheduler::system(), Millis timeout = kDefaultTimeout);

    QCoro::Task<SecureReadResult> read(QString service, QString key) override;
    QCoro::Task<SecureWriteResult> write(QString service, QString key, QString value) override;
    QCoro::Task<SecureWriteResult> remove(QString service, QString key) override;

    Millis timeout() const { return m_timeout; }

private:
    Scheduler& m_scheduler;
    Millis m_timeout;
    bool m_silent = false;
};

} // namespace ostrel
