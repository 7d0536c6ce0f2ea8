// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include <QCoro/QCoroTask>
#include <QJsonArray>
#include <QString>

#include <memory>
#include <optional>

namespace ostrel {

class SecureStore;

// Keychain service of the guide addresses the user added.
inline const QString kGuideSecretService = QStringLiteral("app.ostrel.guides");

// The keychain the guide list uses, and whether its absence was told already this run.
struct GuideKeychain {
    std::shared_ptr<SecureStore> store;
    std::shared_ptr<bool> told = std::make_shared<bool>(false);
};

// A guide address that carries credentials or a token is kept in the keychain; the stored
// list holds {"secureRef": <key>} in its place. A reference the keychain does not answer for
// reads as a held address, "ostrel-keychain:<key>", so the link is neither dropped nor its
// address lost: writing the list turns it back into the reference, and nothing that holds one
// is sent to the account server.
bool isHeldGuideAddress(const QString& url);
bool holdsHeldGuideAddress(const QJsonArray& links);

// The stored list with every reference turned into its held address (no keychain asked).
QJsonArray heldGuideLinks(const QJsonArray& links);
// The stored list with every reference the keychain answers for turned into its address, the
// others into held addresses.
QCoro::Task<QJsonArray> resolveGuideLinks(GuideKeychain keychain, QJsonArray links);

// The list as it is written: held addresses back to references (always), and, with a keychain,
// the addresses that carry credentials moved into it. Without one that answers they stay in
// the private preferences file, which is logged once. Entries the previous list referenced and
// the new one does not are removed from the keychain.
QJsonArray storedGuideLinks(const QJsonArray& links);
QCoro::Task<QJsonArray> keepGuideLinks(GuideKeychain keychain, QJsonArray links, std::optional<QJsonArray> previous);

} // namespace ostrel
