// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include "playback/playback_enums.h"

#include <QString>
#include <QStringView>

#include <optional>

namespace ostrel {

// The failure class of an engine's failure text: phrase lists searched in a fixed order, the
// first phrase found anywhere in the lower-cased text decides. Empty or unknown text: unknown.
PlaybackFailureKind classifyPlaybackFailure(QStringView text);

// Whether the text only says that the address could not be opened ("failed to open" and no
// other network phrase), so that asking the server for its status may tell more.
bool isBareOpenFailure(QStringView text);

// The HTTP status in one of the engine's log lines: only the transport's own lines (prefix
// exactly "ffmpeg") carry "HTTP error <3 digits>".
std::optional<int> httpStatusFromEngineLog(QStringView prefix, QStringView text);

// Whether an engine failure text is about a decoder (a hardware decoder that could not start or
// broke down), which software decoding may get past.
bool isDecoderFailure(QStringView text);

} // namespace ostrel
