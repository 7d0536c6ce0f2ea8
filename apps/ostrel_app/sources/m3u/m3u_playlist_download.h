// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include "sources/m3u/m3u_playlist.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QUrl>

#include <functional>

namespace ostrel {

class HttpClient;

// Takes the entries read from one piece of the body; awaited before reading goes on, so a slow
// consumer slows the download instead of piling entries up.
using M3uEntrySink = std::function<QCoro::Task<void>(QList<M3uEntry>)>;

// Downloads the playlist and reads it as it arrives: user agent, silence time-out and stop flag
// from the options, the whole download within SourceFetchOptions::kLongestDownload,
// "accept-encoding: gzip", gzip inflated when the answer says so (in small slices, so that a
// compressed bomb never inflates to too much at once). A status outside 200..299 fails with
// SourceHttpStatusException (status only); a body without any M3U marker fails with
// "INVALID_RESPONSE" once read whole (entries handed over before stay handed over); a stop fails
// with WorkerCancelledException. `state` must outlive the task; so must `http`, the client to
// use (none: one of its own, on the calling thread).
QCoro::Task<void> streamPlaylistEntries(QUrl address, SourceFetchOptions options, M3uParseState* state,
                                        M3uEntrySink sink, M3uReadLimits limits = {}, HttpClient* http = nullptr);

// The entries of a source's playlist: the address is checked first ("INVALID_SOURCE" before any
// request); a fresh state is used when none is given.
QCoro::Task<void> streamM3uEntries(SourceConfig config, SourceFetchOptions options, M3uEntrySink sink,
                                   M3uParseState* state = nullptr, M3uReadLimits limits = {});

} // namespace ostrel
