// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include "shell/shell_enums.h"

#include <QString>

namespace ostrel {

class Router;
class StateContainer;

using BackAction = priv::BackAction;

// What a back request does: pop the router, leave live full screen, go home, or nothing left.
BackAction chooseBackAction(bool routerCanPop, const QString& path, bool liveFullScreen);

// Runs the action for the router's state (the live full-screen flag is read from `container`
// when one is given); false when nothing was left to go back to.
bool handleBackKey(Router& router, StateContainer* container);

} // namespace ostrel
