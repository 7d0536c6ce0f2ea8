// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "settings/settings_state.h"
#include "sources/source_screens_state.h"

namespace ostrel {

// Compares the app's current surface with the TV one and forwards each shell surface notification
// without its value, so a listener has to ask again for the new answer.
bool sourceScreensShowTv(StateContainer& container) { return currentAppSurface(container) == AppSurface::tv; }

Subscription listenToSourceScreensSurface(StateContainer& container, std::function<void()> changed)
{
    return container.listen(shellSurfaceSource, [changed = std::move(changed)](const auto&) { changed(); });
}

} // namespace ostrel
