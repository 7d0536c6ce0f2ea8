// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "sources/m3u/m3u_playlist_download.h"

#include "http/gzip_inflater.h"
#include "http/http_client.h"
#include "sources/source_exception.h"

#include <memory>
#include <optional>

namespace ostrel {

namespace {

bool namesGzip(const QByteArray& contentEncoding)
{
    for (const QByteArray& part : contentEncoding.split(','))
        if (part.trimmed().toLower() == "gzip")
            return true;
    return false;
}

} // namespace

QCoro::Task<void> streamPlaylistEntries(QUrl address, SourceFetchOptions options, M3uParseState* state,
                                        M3uEntrySink sink, M3uReadLimits limits)
{
    HttpRequest request = HttpRequest::get(std::move(address));
    request.withHeader("user-agent", options.userAgent.toUtf8()).withHeader("accept-encoding", "gzip");
    request.rawBody = true;
    request.throwOnHttpError = false;
    // A large playlist may take minutes on a slow line; only silence counts against it.
    request.deadline = std::chrono::milliseconds::zero();
    request.inactivity = options.timeout;
    request.maxBodyBytes = limits.maxPlaylistBytes;
    request.readBufferSize = 256 * 1024;

    HttpClient http;
    std::unique_ptr<HttpStream> stream = co_await http.openStream(std::move(request));
    const int status = stream->head().status;
    if (status < 200 || status > 299)
        throw SourceHttpStatusException(status);

    std::optional<GzipInflater> inflater;
    if (namesGzip(stream->head().header("content-encoding")))
        inflater.emplace(GzipInflater::Format::gzip);

    M3uPlaylistReader reader(*state, limits);
    QList<M3uEntry> entries;
    QByteArray inflated;
    while (std::optional<QByteArray> chunk = co_await stream->next()) {
        if (inflater) {
            inflated.clear();
            const qint64 budget = limits.maxPlaylistBytes - reader.bytesRead();
            switch (inflater->inflate(*chunk, inflated, budget)) {
            case GzipInflater::Result::ok:
                break;
            case GzipInflater::Result::tooLarge:
                throw SourcePayloadTooLargeException(
                    QStringLiteral("Playlist larger than %1 bytes.").arg(limits.maxPlaylistBytes));
            case GzipInflater::Result::corrupt:
                throw SourceInvalidResponseException(QStringLiteral("Playlist gzip data is corrupt."));
            }
            reader.feed(std::string_view(inflated.constData(), std::size_t(inflated.size())), entries);
        } else {
            reader.feed(std::string_view(chunk->constData(), std::size_t(chunk->size())), entries);
        }
        if (!entries.isEmpty())
            co_await sink(std::exchange(entries, {}));
    }
    if (inflater && inflater->hasPartialStream())
        throw SourceInvalidResponseException(QStringLiteral("Playlist gzip data is cut short."));
    reader.finish(entries);
    if (!entries.isEmpty())
        co_await sink(std::exchange(entries, {}));
    reader.requireMarker();
}

QCoro::Task<void> streamM3uEntries(SourceConfig config, SourceFetchOptions options, M3uEntrySink sink,
                                   M3uParseState* state, M3uReadLimits limits)
{
    QUrl address = validatedPlaylistUri(config);
    M3uParseState own;
    QCoro::Task<void> read =
        streamPlaylistEntries(std::move(address), std::move(options), state ? state : &own, std::move(sink), limits);
    co_await std::move(read);
}

} // namespace ostrel
