// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "account/simkl_scrobble.h"

#include "account/api_client.h"
#include "core/app_error_reporter.h"
#include "core/app_services.h"

#include <QPointer>

#include <algorithm>

namespace ostrel {

// Turns a paused playback position into a percent and posts it to the server. simklPauseFor builds
// the value from a progress key, simklScrobblePauseBody writes it as JSON, and
// sendSimklScrobblePause posts that body and hands a failure to the reporter instead of its
// caller.
QJsonObject simklScrobblePauseBody(const SimklScrobblePause& pause)
{
    QJsonObject body{{QStringLiteral("provider"), pause.provider},
                     {QStringLiteral("media_type"), pause.mediaType},
                     {QStringLiteral("content_id"), pause.contentId},
                     {QStringLiteral("progress"), pause.progress}};
    // Season and episode are left out when unset, so the server gets neither null nor 0 for them.
    if (pause.seasonNumber)
        body.insert(QStringLiteral("season_number"), *pause.seasonNumber);
    if (pause.episodeNumber)
        body.insert(QStringLiteral("episode_number"), *pause.episodeNumber);
    return body;
}

SimklScrobblePause simklPauseFor(const WatchProgressKey& key, Micros position, std::optional<Micros> duration)
{
    SimklScrobblePause pause{key.provider, key.mediaType, key.contentId, 0, key.seasonNumber, key.episodeNumber};
    const qint64 seconds = duration ? duration->count() / 1'000'000 : 0;
    if (seconds >= 1) {
        const qint64 at = std::max<qint64>(0, position.count() / 1'000'000);
        // At 90.9 s of 200 s the whole seconds are 90, which gives 45; a position past the end
        // clamps to 100.
        pause.progress = int(std::clamp<qint64>(qRound64(double(at) * 100.0 / double(seconds)), 0, 100));
    }
    return pause;
}

QCoro::Task<void> sendSimklScrobblePause(StateContainer* container, SimklScrobblePause pause)
{
    AppServices& services = container->services<AppServices>();
    // Reporter, client and extras are fetched before the await, so the handler below never goes
    // back to the container.
    AppErrorReporter* reporter = &services.reporter;
    const std::shared_ptr<ApiClient> client = services.serverClient;
    const QVariantMap extras{{QStringLiteral("provider"), pause.provider},
                             {QStringLiteral("media_type"), pause.mediaType},
                             {QStringLiteral("best_effort"), true}};
    try {
        if (!client)
            co_return;
        const std::optional<QJsonObject> body = simklScrobblePauseBody(pause);
        QCoro::Task<void> posting =
            client->apiPostIgnoringReply(QStringLiteral("/v1/simkl/scrobble/pause"), true, body);
        co_await std::move(posting);
    } catch (...) {
        reporter->reportOperationFailure(std::current_exception(), QStringLiteral("simkl_scrobble_pause"), extras);
    }
}

} // namespace ostrel
