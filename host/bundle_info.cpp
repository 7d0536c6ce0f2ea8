// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "bundle_info.h"

#include "host_log.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonDocument>

namespace ostrel {

namespace {
// A build resource of a few lines; anything larger is not ours.
constexpr qint64 kMaxInfoBytes = 64 * 1024;
} // namespace

QString BundleInfo::defaultPath()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/ostrel_app.info.json");
}

BundleInfo BundleInfo::load(const QString& path)
{
    QFile file(path);
    // A missing file is a normal case and gives no entries without a warning.
    if (!file.exists())
        return {};
    // Size is tested before anything is read: 65536 bytes still pass, 65537 are refused.
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxInfoBytes) {
        logWarning(lcHost(), QStringLiteral("program info not readable: ") + path);
        return {};
    }
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
    // Valid JSON with an array at the top is refused too, since entries are looked up by name.
    if (error.error != QJsonParseError::NoError || !document.isObject()) {
        logWarning(lcHost(), QStringLiteral("program info is not a JSON object: ") + path);
        return {};
    }
    return BundleInfo(document.object());
}

std::optional<QString> BundleInfo::text(const QString& key) const
{
    // An absent key yields an undefined value, which fails the string test like a number does. A
    // string of blanks passes and comes back empty, not as nullopt, so callers must test for both.
    const QJsonValue value = m_entries.value(key);
    if (!value.isString())
        return std::nullopt;
    return value.toString().trimmed();
}

} // namespace ostrel
