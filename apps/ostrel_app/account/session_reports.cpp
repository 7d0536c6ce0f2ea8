// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "account/session_reports.h"

#include "core/app_error_reporter.h"

namespace ostrel {

void reportSessionFailure(AppErrorReporter& reporter, std::exception_ptr error, const QString& operation)
{
    try {
        reporter.reportOperationFailure(std::move(error), operation);
    } catch (...) {
        // A failing reporter must not break the session.
    }
}

} // namespace ostrel
