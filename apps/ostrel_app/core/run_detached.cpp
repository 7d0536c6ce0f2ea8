// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "core/run_detached.h"

#include "core/app_error_reporter.h"
#include "core/log.h"

namespace ostrel {
namespace {

// The returned task is dropped at once; the coroutine frame frees itself when it finishes.
QCoro::Task<void> guard(AppErrorReporter* reporter, QString label, QCoro::Task<void> task)
{
    try {
        co_await std::move(task);
    } catch (...) {
        const std::exception_ptr error = std::current_exception();
        logWarning(lcCore(), label + QStringLiteral(" failed: ") + errorText(error));
        reportQuietly(*reporter, error, label);
    }
}

} // namespace

void runDetached(AppErrorReporter& reporter, const QString& label, QCoro::Task<void> task)
{
    guard(&reporter, label, std::move(task));
}

} // namespace ostrel
