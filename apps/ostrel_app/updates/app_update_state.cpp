#include "updates/app_update_state.h"
