// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include "core/app_error.h"

namespace ostrel {

// The failure of an add-on test.
class AddonValidationError : public AppError {
public:
    explicit AddonValidationError(QString code = QStringLiteral("INVALID_SOURCE"),
                                  QString message = QStringLiteral("Invalid addon."))
        : AppError(std::move(code), std::move(message))
    {
    }
};

} // namespace ostrel
