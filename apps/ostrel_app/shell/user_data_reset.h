#pragma once

#include "state/state_container.h"

namespace ostrel {

// Lets the local-data reset close the stores of the user-data file that the container holds,
// so that they open a fresh file on their next use.
Override userDataResetPorts();

} // namespace ostrel
