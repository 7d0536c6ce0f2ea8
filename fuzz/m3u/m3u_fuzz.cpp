// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

// The M3U playlist reader over any bytes: read whole and read in pieces, it must give the same
// entries, header guide and failure, and every entry must turn into a live row.

#include "fuzz_input.h"
#include "sources/m3u/m3u_playlist.h"
#include "sources/source_exception.h"

#include <optional>

namespace {

using namespace ostrel;

struct PlaylistRead {
    QList<M3uEntry> entries;
    std::optional<QString> headerGuideUrl;
    std::optional<QString> failure; // the error code

    bool operator==(const PlaylistRead&) const = default;
};

PlaylistRead readPlaylist(const std::vector<std::string_view>& pieces)
{
    PlaylistRead read;
    M3uParseState state;
    // Small bounds, so that inputs the fuzzer can make reach them.
    M3uReadLimits limits;
    limits.maxLineBytes = 2048;
    limits.maxPlaylistBytes = 48 * 1024;
    M3uPlaylistReader reader(state, limits);
    try {
        for (const std::string_view piece : pieces)
            reader.feed(piece, read.entries);
        reader.finish(read.entries);
        reader.requireMarker();
    } catch (const SourceException& error) {
        read.failure = error.code();
    }
    read.headerGuideUrl = state.headerGuideUrl;
    return read;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const PlaylistRead whole = readPlaylist({input});
    // A failure is only compared by its code: the piece that passes the byte bound is refused
    // whole, so the entries before it depend on where the pieces end.
    const PlaylistRead cut = readPlaylist(fuzz::chunksOf(input));
    if (whole.failure || cut.failure ? cut.failure != whole.failure : cut != whole)
        fuzz::violated("the playlist reads differently in pieces");

    const SourceFetchOptions options;
    for (const M3uEntry& entry : whole.entries) {
        if (entry.kind == MediaKind::series)
            fuzz::violated("an entry is a series");
        if (!isPlayableAddress(std::string_view(entry.url.toStdString())))
            fuzz::violated("an entry's address is not playable");
        if ((entry.tvgChno && *entry.tvgChno < 1) || (entry.catchupDays && *entry.catchupDays < 1))
            fuzz::violated("a channel number or catch-up day count is below 1");
        const LiveChannelEntry row = m3uChannelToLiveEntry(entry, options);
        cleanChannelName(row.name);
    }

    // The line helpers over the whole input as one line, whatever it holds.
    m3uEntryTitle(input);
    m3uHeaderGuideUrl(input);
    m3uAttribute(input, "tvg-id");
    m3uAttribute(input, "");
    m3uChannelNumber(input);
    m3uCatchupMode(input);
    m3uCatchupDays(input);
    hasVideoFileExtension(input);
    isPlayableAddress(input);
    return 0;
}
