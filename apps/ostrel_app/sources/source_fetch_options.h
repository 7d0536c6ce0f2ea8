// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include "clock/clock.h"

#include <QString>

#include <atomic>
#include <chrono>
#include <memory>
#include <optional>

namespace ostrel {

// Set by the owner of a long job, from any thread, to stop it and the downloads it runs.
using FetchStopFlag = std::shared_ptr<const std::atomic<bool>>;

// The options of one request to a source.
struct SourceFetchOptions {
    static constexpr Millis kDefaultTimeout{15000};
    // The longest a whole playlist or panel list may take to download, however steadily it
    // flows: a server that drips a few bytes at a time never meets the silence time-out.
    static constexpr Millis kLongestDownload{30 * 60 * 1000};

    QString userAgent;
    Millis timeout = kDefaultTimeout;
    std::optional<QString> sourceId;
    std::optional<QString> sourceName;
    // The downloads of playlists and panel lists end soon after it is set
    // (WorkerCancelledException).
    FetchStopFlag stop;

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
