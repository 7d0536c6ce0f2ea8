// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "core/background_tasks.h"
#include "settings/settings_state.h"
#include "sources/source_add_form_state.h"

namespace ostrel {

bool sourceScreensOnTv(StateContainer& container) { return currentAppSurface(container) == AppSurface::tv; }

void changeSourceAdditionHold(StateContainer& container, int delta)
{
    try {
        auto& count = container.notifier(sourceAdditionCount);
        count.setState(std::max(0, count.state() + delta));
    } catch (...) {
        // The container is going away with the screen: nothing is left to quiet.
    }
}

} // namespace ostrel
