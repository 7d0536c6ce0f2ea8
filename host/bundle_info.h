// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>

namespace ostrel {

// The program's build resources, shipped beside it as one JSON object ("ostrel_app.info.json"):
// the updater's entries SUFeedURL (the feed address) and SUPublicEDKey (the base64 Ed25519
// public key the feed's items are signed with).
class BundleInfo {
public:
    BundleInfo() = default;
    explicit BundleInfo(QJsonObject entries)
        : m_entries(std::move(entries))
    {
    }

    // The file beside the running program.
    static QString defaultPath();
    // A missing or damaged file gives no entries (logged).
    static BundleInfo load(const QString& path = defaultPath());

    // The entry trimmed of white space and line breaks, only when it is a text.
    std::optional<QString> text(const QString& key) const;

private:
    QJsonObject m_entries;
};

inline const QString kFeedUrlKey = QStringLiteral("SUFeedURL");
inline const QString kPublicEdKeyKey = QStringLiteral("SUPublicEDKey");

} // namespace ostrel
