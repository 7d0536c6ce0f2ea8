// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

// The guide list is part of the settings record, so its entry type lives with the settings; the
// guide subsystem above reads it from here.

#include "core/enum_text.h"

#include <QJsonObject>
#include <QString>

#include <optional>

namespace ostrel {

// Order fixed. Stored by name in the guide links; an unknown text gives no kind.
OSTREL_ENUM(EpgGuideKind, sourceOwn, custom)

inline std::optional<EpgGuideKind> epgGuideKindFromStored(QStringView stored)
{
    return enumFromName<EpgGuideKind>(stored);
}

// One entry of the user's guide list: a source's own guide or an address the user added.
struct GuideLink {
    QString id; // the source id for a source's guide, "usr_<time>" for an added one
    EpgGuideKind kind = EpgGuideKind::custom;
    std::optional<QString> sourceId; // set for sourceOwn links, equal to the id
    std::optional<QString> url; // the trimmed address of a custom link
    std::optional<QString> label; // trimmed, never empty
    bool enabled = true;

    friend bool operator==(const GuideLink&, const GuideLink&) = default;
};

// The stored and synced JSON form; optional keys are left out when unset.
inline QJsonObject guideLinkToJson(const GuideLink& link)
{
    QJsonObject object{
        {QStringLiteral("id"), link.id},
        {QStringLiteral("kind"), enumName(link.kind)},
    };
    if (link.sourceId)
        object.insert(QStringLiteral("source_id"), *link.sourceId);
    if (link.url)
        object.insert(QStringLiteral("url"), *link.url);
    if (link.label)
        object.insert(QStringLiteral("label"), *link.label);
    object.insert(QStringLiteral("enabled"), link.enabled);
    return object;
}

} // namespace ostrel
