// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "shell/back_navigation.h"

#include "router/router.h"
#include "shell/shell_holders.h"

namespace ostrel {

// Turns one back request into one action: chooseBackAction decides from plain values, and
// handleBackKey reads them from the router and the container and carries the choice out. The order
// of the tests is the priority, so on "/live" a page that can be popped goes before leaving full
// screen.
BackAction chooseBackAction(bool routerCanPop, const QString& path, bool liveFullScreen)
{
    if (routerCanPop)
        return BackAction::pop;
    if (path == QStringLiteral("/live") && liveFullScreen)
        return BackAction::exitLiveFullscreen;
    if (path == QStringLiteral("/search") || path == QStringLiteral("/live") || path == QStringLiteral("/settings"))
        return BackAction::goHome;
    return BackAction::unhandled;
}

bool handleBackKey(Router& router, StateContainer* container)
{
    const bool fullScreen = container && container->read(liveFullScreenFlag);
    switch (chooseBackAction(router.canPop(), router.path(), fullScreen)) {
    case BackAction::pop:
        router.pop();
        return true;
    case BackAction::exitLiveFullscreen: {
        // The container is not null here: without one fullScreen is false and this action is not
        // chosen.
        auto& signal = container->notifier(liveFullScreenExitSignal);
        signal.setState(signal.state() + 1);
        return true;
    }
    case BackAction::goHome:
        router.go(QStringLiteral("/home"));
        return true;
    case BackAction::unhandled:
        break;
    }
    return false;
}

} // namespace ostrel
