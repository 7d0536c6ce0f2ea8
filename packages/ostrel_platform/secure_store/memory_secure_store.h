// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include "secure_store/secure_store.h"

#include <QHash>
#include <QPair>

namespace ostrel {

// Secrets kept in this process only: the store used when the system keychain is unavailable,
// and in tests. setAvailable(false) makes it answer as an absent keychain does.
class MemorySecureStore : public SecureStore {
public:
    QCoro::Task<SecureReadResult> read(QString service, QString key) override;
    QCoro::Task<SecureWriteResult> write(QString service, QString key, QString value) override;
    QCoro::Task<SecureWriteResult> remove(QString service, QString key) override;

    void setAvailable(bool available) { m_available = available; }
    bool isAvailable() const { return m_available; }
    int size() const { return int(m_values.size()); }
    void clear() { m_values.clear(); }

private:
    QHash<QPair<QString, QString>, QString> m_values;
    bool m_available = true;
};

} // namespace ostrel
