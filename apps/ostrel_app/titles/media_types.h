/*
 * Converts the shared enum members to fixed text names and back, so stored text does not depend on
 * the members' numeric values. Each enum has a pair of stateless functions, and the two directions
 * must agree: a new member needs its name in both, or it will not survive being written and read.
 * Unknown text is handled in two ways: a media kind reads back as an empty optional, while a
 * protocol or a language signal falls back to its weakest member.
 */
#pragma once

#include <QString>
#include <QStringView>

#include <optional>

namespace ostrel {

// Shared enumerations stored by name in the search index and the live catalogue.
enum class MediaKind { live, movie, series, episode };
enum class StreamProtocol { hlsManifest, mpegTs, progressive, unknown };
// Order matters: explicit ranks before neutral.
enum class PlaybackLanguageSignal { explicit_, neutral };

inline QString mediaKindName(MediaKind kind)
{
    switch (kind) {
    case MediaKind::live: return QStringLiteral("live");
    case MediaKind::movie: return QStringLiteral("movie");
    case MediaKind::series: return QStringLiteral("series");
    case MediaKind::episode: return QStringLiteral("episode");
    }
    // Reached only for a value that has no case above, such as one cast from a stray integer.
    return QStringLiteral("movie");
}

// The comparison is exact and case-sensitive, so "Live" or an empty name gives nullopt and the
// caller must choose what to do.
inline std::optional<MediaKind> mediaKindFromName(QStringView name)
{
    if (name == u"live") return MediaKind::live;
    if (name == u"movie") return MediaKind::movie;
    if (name == u"series") return MediaKind::series;
    if (name == u"episode") return MediaKind::episode;
    return std::nullopt;
}

inline QString streamProtocolName(StreamProtocol protocol)
{
    switch (protocol) {
    case StreamProtocol::hlsManifest: return QStringLiteral("hlsManifest");
    case StreamProtocol::mpegTs: return QStringLiteral("mpegTs");
    case StreamProtocol::progressive: return QStringLiteral("progressive");
    case StreamProtocol::unknown: return QStringLiteral("unknown");
    }
    return QStringLiteral("unknown");
}

// Anything but an exact member name (none included) reads as unknown.
inline StreamProtocol streamProtocolFromName(QStringView name)
{
    if (name == u"hlsManifest") return StreamProtocol::hlsManifest;
    if (name == u"mpegTs") return StreamProtocol::mpegTs;
    if (name == u"progressive") return StreamProtocol::progressive;
    return StreamProtocol::unknown;
}

inline QString playbackLanguageSignalName(PlaybackLanguageSignal signal)
{
    return signal == PlaybackLanguageSignal::explicit_ ? QStringLiteral("explicit") : QStringLiteral("neutral");
}

// An unknown or empty name reads as neutral, so damaged text never claims a known language.
inline PlaybackLanguageSignal playbackLanguageSignalFromName(QStringView name)
{
    return name == u"explicit" ? PlaybackLanguageSignal::explicit_ : PlaybackLanguageSignal::neutral;
}

} // namespace ostrel
