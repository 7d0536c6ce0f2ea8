// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

// The M3U playlist reader: one pass over the playlist's bytes, line by line, with only the values
// of the last "#EXTINF" line held between lines. Entries leave the reader as soon as their address
// line has been read.

#include "model/live_channel_entry.h"
#include "sources/source_fetch_options.h"
#include "sources/source_record.h"
#include "titles/m3u_entry.h"

#include <QList>
#include <QString>
#include <QStringView>
#include <QUrl>

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace ostrel {

// One playlist read: the pending values of the last "#EXTINF" line, the guide address of the
// header and whether an M3U marker was seen. A caller may pass its own to learn the header guide
// address afterwards.
struct M3uParseState {
    std::optional<QString> title;
    std::optional<QString> groupTitle;
    std::optional<QString> tvgLogo;
    std::optional<QString> tvgId;
    std::optional<QString> tvgName;
    std::optional<int> tvgChno;
    std::optional<QString> catchupMode;
    std::optional<int> catchupDays;
    std::optional<QString> catchupSource;

    // Set by an "#EXTINF" line too long to read: the address line it introduces goes with it.
    bool pendingUnreadable = false;

    std::optional<QString> headerGuideUrl;
    bool markerSeen = false;
    // Entries dropped because one of their lines was longer than the line limit.
    int unreadableEntries = 0;

    // The groups read last, so that the entries of a group share one text even where a few
    // groups alternate, each with whether it names films or series, read once.
    struct KnownGroup {
        std::string bytes;
        QString text;
        bool namesMovies = false;
        bool namesSeries = false;
    };
    std::array<KnownGroup, 16> knownGroups;
    int lastKnownGroup = 0; // the one found or added last
    int nextKnownGroup = 0; // the one replaced next

    void clearPending();
};

// Bounds on what one playlist may hold.
struct M3uReadLimits {
    // Real "#EXTINF" lines and tokenised addresses stay far below this. A longer line (a logo
    // inlined as a data: address, a binary body...) is dropped unread, and the entry it belongs
    // to with it (counted in M3uParseState::unreadableEntries); the rest of the playlist is read.
    qsizetype maxLineBytes = 64 * 1024;
    // Decoded bytes of the whole playlist (gzip inflated), so a small compressed body cannot
    // turn into gigabytes; past them the read fails with "PAYLOAD_TOO_LARGE".
    qint64 maxPlaylistBytes = qint64(512) * 1024 * 1024;
};

// The playlist address of an M3U source: "m3uUrl" trimmed, "http://" put in front when it names
// no scheme (read in any letter case). Raises SourceConfigException "INVALID_SOURCE" when empty,
// of another scheme or not an http(s) address.
QUrl validatedPlaylistUri(const SourceConfig& config);

// Reads one line (without its terminator) and appends at most one entry to `output`.
void parseM3uLine(std::string_view line, M3uParseState& state, QList<M3uEntry>& output);

// The pieces of one line the state machine reads; each works on the line's UTF-8 bytes.
QString m3uEntryTitle(std::string_view line);
std::optional<QString> m3uHeaderGuideUrl(std::string_view line);
// The first `name="value"` of the line (searched anywhere, case-sensitively, the value holding at
// least one character), trimmed; none for an empty name.
std::optional<QString> m3uAttribute(std::string_view line, std::string_view name);
std::optional<int> m3uChannelNumber(std::string_view line);
std::optional<QString> m3uCatchupMode(std::string_view line);
std::optional<int> m3uCatchupDays(std::string_view line);
MediaKind m3uEntryKind(QStringView title, const std::optional<QString>& groupTitle, std::string_view address);
bool hasVideoFileExtension(std::string_view address);

// Streams and logos are fetched by the player and the image cache: only http and https
// addresses with a host and no NUL byte are taken; anything else (file:, data:, rtmp:, ...) is
// none.
bool isPlayableAddress(std::string_view address);

// Splits the bytes of a playlist into lines (at LF, CR or CR LF) as they arrive, in pieces of any
// size, and hands each line to parseM3uLine. Holds at most one unfinished line between pieces,
// and of a line past the length limit only its first bytes.
class M3uPlaylistReader {
public:
    explicit M3uPlaylistReader(M3uParseState& state, M3uReadLimits limits = {});

    // Raises SourcePayloadTooLargeException past the playlist size limit.
    void feed(std::string_view bytes, QList<M3uEntry>& output);
    // The last line when the body did not end with a terminator.
    void finish(QList<M3uEntry>& output);
    // Raises the "not an M3U playlist" SourceInvalidResponseException when no marker was seen.
    void requireMarker() const;

    qint64 bytesRead() const { return m_bytes; }

private:
    void line(std::string_view text, QList<M3uEntry>& output);
    // What is known of a line too long to read, from its first bytes.
    void dropLongLine(std::string_view head);

    M3uParseState& m_state;
    M3uReadLimits m_limits;
    std::string m_carry; // the unfinished line of the previous piece
    bool m_skipping = false; // inside a line too long to read, dropping bytes up to its end
    qint64 m_bytes = 0;
};

// Raises the reader's error for a playlist without "#EXTM3U" and "#EXTINF".
[[noreturn]] void throwNotAnM3uPlaylist();

// A live entry as a live-catalogue channel.
LiveChannelEntry m3uChannelToLiveEntry(const M3uEntry& entry, const SourceFetchOptions& options);

// A channel's display name: decorative runs (# * = ~ _ · • | dashes and blanks) cut at both
// ends, blank runs collapsed; the trimmed raw name when nothing is left.
QString cleanChannelName(const QString& rawName);

} // namespace ostrel
