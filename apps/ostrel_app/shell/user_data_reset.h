// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include "state/state_container.h"

namespace ostrel {

// The app's side of the local-data reset: it closes the stores of the user-data file that the
// container holds, so that they open a fresh file on their next use.
Override appAccountReset();

} // namespace ostrel
