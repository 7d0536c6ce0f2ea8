// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include <QDateTime>
#include <QString>
#include <QUrl>

#include <optional>

namespace ostrel {

// What the live on-screen display shows about the channel on air.
struct LiveOsdInfo {
    QString channelName;
    std::optional<QUrl> logo;
    std::optional<QString> nowTitle;
    std::optional<QDateTime> nowStart;
    std::optional<QDateTime> nowEnd;
    std::optional<QString> nextTitle;
    // 1..9999, else none.
    std::optional<int> channelNumber;
    QString group;

    friend bool operator==(const LiveOsdInfo&, const LiveOsdInfo&) = default;
};

} // namespace ostrel
