// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include "core/core_enums.h"
#include "model/playback_request.h"
#include "playback/player_scaffold.h"
#include "state/state_container.h"

#include <QPointer>

#include <functional>

namespace ostrel {

// What the page holding a player gives it.
struct PlayerLaunchPage {
    PlaybackRequest request;
    bool embedded = false;
    bool openPickerOnStart = false;
    AppSurface surface = AppSurface::desktop;
};

// What only the page and the shell can do: leave the player's route (pop, else "/home"), say
// whether the page is still shown, and, for an embedded player, follow the shell's live full
// screen both ways.
struct PlayerLaunchHooks {
    std::function<void()> leaveRoute;
    std::function<bool()> mounted;
    std::function<void(bool)> setLiveFullScreen;
    QPointer<PlayerNotice> liveFullScreenExitSignal;
};

// Turns a page's request into its player's configuration.
using PlayerLauncher = std::function<PlayerScaffoldConfig(StateContainer&, const PlayerLaunchPage&, PlayerLaunchHooks)>;

// What every player of a page starts from: the request, the user's language, the surface,
// and the page's embedding and picker.
PlayerScaffoldConfig pagePlayerConfig(StateContainer& container, const PlayerLaunchPage& page);

// The configuration of a player connected to nothing else: it plays the request and leaves its
// route when closed.
PlayerScaffoldConfig standalonePlayerConfig(StateContainer& container, const PlayerLaunchPage& page,
                                            PlayerLaunchHooks hooks);

// The app puts its launcher here (leases, watch time, live actions); a bare container plays
// standalone.
inline const ComputedHolder<PlayerLauncher> playerLauncherSource{
    "playerLauncher", [](Ref&) { return PlayerLauncher(standalonePlayerConfig); }};

} // namespace ostrel
