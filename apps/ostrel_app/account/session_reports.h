// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include "core/app_error_reporter.h"

#include <QString>

#include <exception>

namespace ostrel {

// Hands a session failure to the reporter under its operation label
// ("secure_storage_write_session", "auth_session_refused", ...). Never throws.
void reportSessionFailure(AppErrorReporter& reporter, std::exception_ptr error, const QString& operation);

} // namespace ostrel
