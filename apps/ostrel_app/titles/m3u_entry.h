// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include "model/media_types.h"

#include <QString>

#include <optional>

namespace ostrel {

// One playlist entry as the M3U reader gives it.
struct M3uEntry {
    QString title;
    QString url;
    MediaKind kind = MediaKind::live; // live, movie or episode; never series
    std::optional<QString> groupTitle; // "group-title"
    std::optional<QString> tvgLogo;
    std::optional<QString> tvgId;
    std::optional<QString> tvgName;
    std::optional<int> tvgChno; // >= 1
    std::optional<QString> catchupMode;
    std::optional<int> catchupDays; // >= 1
    std::optional<QString> catchupSource;

    bool operator==(const M3uEntry&) const = default;
};

} // namespace ostrel
