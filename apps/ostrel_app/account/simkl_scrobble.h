// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include "clock/clock.h"
#include "model/playback_request.h"
#include "state/state_container.h"

#include <QCoro/QCoroTask>
#include <QJsonObject>
#include <QString>

#include <optional>

namespace ostrel {

// The linked Simkl account hears where a title was paused, through the makers' server.
struct SimklScrobblePause {
    QString provider;
    QString mediaType;
    QString contentId;
    int progress = 0; // percent, 0..100
    std::optional<int> seasonNumber;
    std::optional<int> episodeNumber;
};

QJsonObject simklScrobblePauseBody(const SimklScrobblePause& pause);

// The pause of a title with a progress key: the percent watched in whole seconds, 0 when the
// duration is unknown or under 1 s.
SimklScrobblePause simklPauseFor(const WatchProgressKey& key, Micros position, std::optional<Micros> duration);

// Authorised POST "/v1/simkl/scrobble/pause". Best effort: a failure is reported, never thrown.
QCoro::Task<void> sendSimklScrobblePause(StateContainer* container, SimklScrobblePause pause);

} // namespace ostrel
