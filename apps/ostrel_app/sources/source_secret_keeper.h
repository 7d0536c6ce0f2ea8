// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include "secure_store/secure_store.h"
#include "sources/source_kind.h"

#include <QCoro/QCoroTask>
#include <QHash>
#include <QSet>
#include <QString>

#include <memory>
#include <optional>

namespace ostrel {

// Keychain service of the source credentials.
inline const QString kSourceSecretService = QStringLiteral("app.ostrel.sources");

// The connection values that are secrets: kept in the keychain, never in the clear on disk
// while a keychain answers. The password always; an address when it carries credentials or a
// token (user info, query parameters, credential path segments, an add-on's configuration path).
bool isSecretSourceConfigValue(const SourceKind& kind, const QString& key, const QString& value);

// Source secrets in the keychain, with what this process already knows of them. When the
// keychain is missing or refuses, keep() answers false and the caller keeps the value in the
// private (0600) preferences file instead; that is logged once.
class SourceSecretKeeper {
public:
    explicit SourceSecretKeeper(std::shared_ptr<SecureStore> secureStore);

    // Whether the keychain holds `value` under `ref` once this returns.
    QCoro::Task<bool> keep(QString ref, QString value);
    // The value under `ref`; none when the keychain does not answer or has no such entry. The
    // keychain is asked once per reference in a run: a value or a refusal is remembered.
    QCoro::Task<std::optional<QString>> resolve(QString ref);
    // Removes the entry; failures are logged only.
    QCoro::Task<void> forget(QString ref);

    // Whether this process already knows the value under `ref`.
    bool knows(const QString& ref) const { return m_known.contains(ref); }
    // What this process already knows under `ref`, without asking the keychain.
    std::optional<QString> known(const QString& ref) const
    {
        const auto it = m_known.constFind(ref);
        return it == m_known.constEnd() ? std::nullopt : std::optional<QString>(*it);
    }

private:
    void warnUnavailable(const QString& reason);

    std::shared_ptr<SecureStore> m_store;
    QHash<QString, QString> m_known;
    // References the keychain gave nothing for in this run.
    QSet<QString> m_unanswered;
    bool m_warnedUnavailable = false;
    bool m_warnedMissing = false;
};

} // namespace ostrel
