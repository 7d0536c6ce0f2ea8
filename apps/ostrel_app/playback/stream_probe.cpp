// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "playback/stream_probe.h"

#include "http/http_client.h"

#include <QUrl>

namespace ostrel {

// Opens the stream just far enough to read its head and reduces the outcome to an error status or
// none, so none does not prove that the stream plays.
QCoro::Task<std::optional<int>> probeStreamHttpStatus(std::shared_ptr<HttpClient> client, QString url,
                                                      PlaybackHeaders headers, std::chrono::milliseconds stepTimeout)
{
    const QUrl address(url);
    const QString scheme = address.scheme().toLower();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        co_return std::nullopt;
    HttpRequest request = HttpRequest::get(address);
    bool hasRange = false;
    for (auto it = headers.begin(); it != headers.end(); ++it) {
        // A range among the playback's own headers, in any letter case, replaces the one-byte
        // default.
        if (it.key().compare(QLatin1String("range"), Qt::CaseInsensitive) == 0)
            hasRange = true;
        request.withHeader(it.key().toUtf8(), it.value().toUtf8());
    }
    if (!hasRange)
        request.withHeader("range", "bytes=0-0");
    // An error status must come back as a head to read, not as an exception that the catch below
    // would turn into none.
    request.throwOnHttpError = false;
    request.inactivity = stepTimeout;
    // A step of 5 s allows 15 s in all.
    request.deadline = stepTimeout * 3;
    request.readBufferSize = 4096;
    try {
        // Only the head is wanted: dropping the stream closes the transfer.
        std::unique_ptr<HttpStream> stream = co_await client->openStream(std::move(request));
        const int status = stream->head().status;
        stream.reset();
        if (status >= 400)
            co_return status;
    } catch (...) {
    }
    co_return std::nullopt;
}

} // namespace ostrel
