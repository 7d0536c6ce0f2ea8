#pragma once

// The link type is stored with the settings record.
#include "settings/guide_link.h"
