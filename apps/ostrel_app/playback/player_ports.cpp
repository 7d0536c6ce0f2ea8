// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "playback/player_ports.h"

#include "folders/folders.h"
#include "http/http_client.h"
#include "playback/engine/mpv_engine.h"
#include "playback/stream_probe.h"

namespace ostrel {

// Owns the window wrapper, wake lock, lifecycle and full-screen mark, and hands them to players
// through servicesFor. Without a window the wrapper stays null, and players receive a null window
// pointer.
PlayerPorts::PlayerPorts(QQuickWindow* window)
    : m_window(window ? std::make_unique<QuickPlayerWindow>(window) : nullptr)
    , m_wakeLock(QStringLiteral("Ostrel"), QStringLiteral("Playing video"))
{
}

QString engineCacheFolder() { return Folders::makePrivate(Folders::cache() + QStringLiteral("/engine")); }

PlayerScaffoldServices PlayerPorts::servicesFor(Clock& clock, Scheduler& scheduler, AppErrorReporter& reporter,
                                                std::shared_ptr<HttpClient> http)
{
    // The window, wake lock and lifecycle go out as raw pointers into this object, so it must
    // outlive the services. Engines are made by a factory, one new instance per call.
    return PlayerScaffoldServices{
        .clock = clock,
        .scheduler = scheduler,
        .reporter = reporter,
        .createEngine = []() -> std::unique_ptr<PlaybackEngine> { return std::make_unique<MpvEngine>(); },
        .fullScreenMark = m_mark,
        .window = m_window.get(),
        .wakeLock = &m_wakeLock,
        .lifecycle = &m_lifecycle,
        .probe =
            [http](QString url, PlaybackHeaders headers, std::chrono::milliseconds stepTimeout) {
                // The lambda's shared pointer copy keeps the HTTP client alive as long as the
                // probe.
                return probeStreamHttpStatus(http, std::move(url), std::move(headers), stepTimeout);
            },
        .cacheFolder = engineCacheFolder(),
    };
}

} // namespace ostrel
