// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include "core/app_error.h"

namespace ostrel {

// An add-on answered 404.
class AddonNotFoundException : public AppError {
public:
    AddonNotFoundException()
        : AppError(QStringLiteral("NOT_FOUND"), QStringLiteral("Addon not found (404)"))
    {
    }
};

} // namespace ostrel
