// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include "core/enum_text.h"

#include <QString>
#include <QStringView>

namespace ostrel {

// Shared enumerations stored by name in the search index and the live catalogue.
enum class MediaKind { live, movie, series, episode };
enum class StreamProtocol { hlsManifest, mpegTs, progressive, unknown };
// Order matters: explicit ranks before neutral.
enum class PlaybackLanguageSignal { explicit_, neutral };

OSTREL_ENUM_DESCRIBE(MediaKind, live, movie, series, episode)
OSTREL_ENUM_DESCRIBE(StreamProtocol, hlsManifest, mpegTs, progressive, unknown)
OSTREL_ENUM_DESCRIBE(PlaybackLanguageSignal, explicit_, neutral)

// The stored names, as enumName gives them.
inline QString mediaKindName(MediaKind kind) { return enumName(kind); }

inline QString streamProtocolName(StreamProtocol protocol) { return enumName(protocol); }

// Anything but an exact member name (none included) reads as unknown.
inline StreamProtocol streamProtocolFromName(QStringView name) { return enumFromName(name, StreamProtocol::unknown); }

inline QString playbackLanguageSignalName(PlaybackLanguageSignal signal) { return enumName(signal); }

} // namespace ostrel
