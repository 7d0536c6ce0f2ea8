// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include "model/media_types.h"

#include <QString>
#include <QUrl>

#include <optional>

namespace ostrel {

// One live channel as a source module imported it; the live catalogue stores these.
struct LiveChannelEntry {
    QString id;
    QString name; // cleaned display name
    QString groupName; // never empty: "Ungrouped" when the source gives none
    QUrl streamUrl;
    std::optional<QString> sourceId;
    std::optional<QString> sourceName;
    std::optional<QUrl> logoUrl;
    // The source's category id; read back from the catalogue it holds the stored group key.
    std::optional<QString> categoryId;
    std::optional<QString> epgChannelId;
    std::optional<QString> epgChannelName;
    StreamProtocol protocol = StreamProtocol::unknown;
    std::optional<int> channelNumber;
    std::optional<int> catchupDays;
    std::optional<QString> catchupType;
    std::optional<QString> catchupSource;
    bool isAdult = false;

    bool operator==(const LiveChannelEntry&) const = default;
};

} // namespace ostrel
