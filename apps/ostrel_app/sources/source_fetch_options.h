// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include "clock/clock.h"

#include <QString>

#include <chrono>
#include <optional>

namespace ostrel {

// The options of one request to a source.
struct SourceFetchOptions {
    static constexpr Millis kDefaultTimeout{15000};

    QString userAgent;
    Millis timeout = kDefaultTimeout;
    std::optional<QString> sourceId;
    std::optional<QString> sourceName;

    // A copy that names the source the request is for.
    SourceFetchOptions withSourceIdentity(QString id, QString name) const
    {
        SourceFetchOptions copy = *this;
        copy.sourceId = std::move(id);
        copy.sourceName = std::move(name);
        return copy;
    }

    friend bool operator==(const SourceFetchOptions&, const SourceFetchOptions&) = default;
};

} // namespace ostrel
