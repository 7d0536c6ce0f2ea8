// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "sources/m3u/m3u_playlist_download.h"

#include "http/gzip_inflater.h"
#include "http/http_client.h"
#include "sources/fetch_stop_watch.h"
#include "sources/source_exception.h"

#include <algorithm>
#include <memory>
#include <optional>

namespace ostrel {

namespace {

// Compressed bytes inflated at once: whatever a slice inflates to stays within about a
// thousand times its size.
constexpr qsizetype kInflateSlice = 16 * 1024;
// Decoded bytes read at once.
constexpr qsizetype kReadPiece = 256 * 1024;

// Streams a playlist over HTTP, inflating gzip when the answer names it, and feeds the bytes to an
// M3uPlaylistReader whose entries go on to the caller's sink. streamM3uEntries checks the address
// and settles which parse state is used, then hands over to streamPlaylistEntries, which owns the
// request, the stream and the inflater while the download lasts. Each sink call is awaited before
// more bytes are parsed or asked of the stream. The marker check comes after the last entries are
// handed on, so a sink may already hold entries of a body that then fails.
bool namesGzip(const QByteArray& contentEncoding)
{
    // The header may list several codings in any letter case: "identity, GZIP" splits into
    // "identity" and " GZIP", and the second matches once trimmed and lowered.
    for (const QByteArray& part : contentEncoding.split(','))
        if (part.trimmed().toLower() == "gzip")
            return true;
    return false;
}

} // namespace

QCoro::Task<void> streamPlaylistEntries(QUrl address, SourceFetchOptions options, M3uParseState* state,
                                        M3uEntrySink sink, M3uReadLimits limits, HttpClient* http)
{
    HttpRequest request = HttpRequest::get(std::move(address));
    request.withHeader("user-agent", options.userAgent.toUtf8()).withHeader("accept-encoding", "gzip");
    // The body is wanted as sent, still compressed: it is inflated below in bounded slices, and
    // bytes already inflated would fail there as corrupt gzip.
    request.rawBody = true;
    // An error status has to come back as a stream head, so that the range check below can raise
    // its own exception.
    request.throwOnHttpError = false;
    // A large playlist may take minutes on a slow line; silence counts against it, and so does a
    // server that never stops dripping.
    request.deadline = SourceFetchOptions::kLongestDownload;
    request.inactivity = options.timeout;
    // Bounds the body as received; for gzip, the inflated size is held to the same limit by the
    // budget further down.
    request.maxBodyBytes = limits.maxPlaylistBytes;
    request.readBufferSize = 256 * 1024;
    // Built while the request still holds its token: the request is moved into openStream below.
    const FetchStopWatch stop(options.stop, request.cancelToken);

    // Declared outside the try block, so the client outlives the stream that is opened from it
    // inside.
    std::unique_ptr<HttpClient> own;
    if (!http) {
        own = std::make_unique<HttpClient>();
        http = own.get();
    }
    try {
        std::unique_ptr<HttpStream> stream = co_await http->openStream(std::move(request));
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
            const QByteArrayView raw(*chunk);
            for (qsizetype at = 0; at < raw.size();) {
                QByteArrayView bytes;
                if (inflater) {
                    // A chunk of 40000 bytes is taken as slices of 16384, 16384 and 7232 bytes.
                    const QByteArrayView slice = raw.sliced(at, std::min(kInflateSlice, raw.size() - at));
                    at += slice.size();
                    inflated.resize(0); // keeps its capacity: one buffer for every slice
                    // What the limit still allows after the bytes already read, so the total over
                    // all slices is bounded, not just one slice.
                    const qint64 budget = limits.maxPlaylistBytes - reader.bytesRead();
                    switch (inflater->inflate(slice, inflated, budget)) {
                    case GzipInflater::Result::ok:
                        break;
                    case GzipInflater::Result::tooLarge:
                        throw SourcePayloadTooLargeException(
                            QStringLiteral("Playlist larger than %1 bytes.").arg(limits.maxPlaylistBytes));
                    case GzipInflater::Result::corrupt:
                        throw SourceInvalidResponseException(QStringLiteral("Playlist gzip data is corrupt."));
                    }
                    bytes = inflated;
                } else {
                    bytes = raw.sliced(at);
                    at = raw.size();
                }
                // Read in pieces, each one's entries handed on before the next: however much a
                // slice inflates to, it never becomes that many entries held at once.
                for (qsizetype from = 0; from < bytes.size(); from += kReadPiece) {
                    const QByteArrayView piece = bytes.sliced(from, std::min(kReadPiece, bytes.size() - from));
                    reader.feed(std::string_view(piece.data(), std::size_t(piece.size())), entries);
                    // The exchange leaves an empty list for the next feed, so no entry is handed
                    // on twice.
                    if (!entries.isEmpty())
                        co_await sink(std::exchange(entries, {}));
                }
            }
        }
        // Checked before finish, so that a last line cut off with the gzip data is not read as an
        // entry.
        if (inflater && inflater->hasPartialStream())
            throw SourceInvalidResponseException(QStringLiteral("Playlist gzip data is cut short."));
        reader.finish(entries);
        if (!entries.isEmpty())
            co_await sink(std::exchange(entries, {}));
        reader.requireMarker();
    } catch (const HttpException&) {
        // Cancelling the request can surface as an HTTP failure; a stop that was asked for is
        // reported as such, and any other failure passes on unchanged.
        stop.throwIfStopped();
        throw;
    }
}

QCoro::Task<void> streamM3uEntries(SourceConfig config, SourceFetchOptions options, M3uEntrySink sink,
                                   M3uParseState* state, M3uReadLimits limits)
{
    QUrl address = validatedPlaylistUri(config);
    // Lives in this frame until the read awaited below has ended, which keeps the pointer handed
    // on valid.
    M3uParseState own;
    QCoro::Task<void> read =
        streamPlaylistEntries(std::move(address), std::move(options), state ? state : &own, std::move(sink), limits);
    co_await std::move(read);
}

} // namespace ostrel
