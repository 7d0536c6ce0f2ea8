// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include "model/playback_request.h"
#include "playback/playback_enums.h"

#include <QList>
#include <QPair>
#include <QString>

namespace ostrel {

using EngineProperties = QList<QPair<QString, QString>>;

// HLS by its protocol, or by an address path ending in ".m3u8" in any letter case.
bool isHlsRequest(const PlaybackRequest& request);

// The demuxer's options for an address. For http(s) addresses the protocols are limited to the
// network ones: a remote playlist may not pull local files or raw sockets into playback, and
// segment names keep the demuxer's own extension check.
QString demuxerLavfOptions(const QString& url);

// Colour output, set in this order at every open.
EngineProperties videoOutputOptions();

// Network and cache options of a request, in the order they are set. `cacheFolder` holds the
// on-disk cache of on-demand media. The transport's own reconnect loop stays off: against a
// server without range support it reconnects hundreds of times, so the player's restart
// back-off decides when to try again.
EngineProperties networkStreamOptions(const PlaybackRequest& request, bool atLiveEdge, const QString& cacheFolder);

// The engine's "hwdec" value for a decoder choice: the engine picks a safe hardware decoder, any
// hardware decoder, or decodes in software.
QString hwdecForDecoder(ForceDecoder decoder);

} // namespace ostrel
