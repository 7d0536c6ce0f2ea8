// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include "state/state_container.h"

namespace ostrel {

// What a settings change reaches in the app: whether an account is signed in, the makers'
// server for the profile's settings, and the guides to refresh after the guide list changed.
Override appSettingsServices();
// The settings' maintenance section runs the sources' reset and rebuild.
Override appSettingsMaintenance();

} // namespace ostrel
