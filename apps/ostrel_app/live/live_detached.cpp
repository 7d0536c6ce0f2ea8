// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "live/live_detached.h"

#include "live/live_log.h"

namespace ostrel {
namespace {

// Runs a task that nobody awaits, holding label and task by value in the coroutine frame so that
// both outlive the call, and logs whatever it throws.
QCoro::Task<void> guarded(QString label, QCoro::Task<void> task)
{
    try {
        co_await std::move(task);
    } catch (const std::exception& error) {
        logLine(lcLive(), label + QStringLiteral(" failed: ") + QString::fromUtf8(error.what()));
    } catch (...) {
        logLine(lcLive(), label + QStringLiteral(" failed"));
    }
}

} // namespace

// The returned task is dropped on purpose: a QCoro coroutine runs on without it.
void runLiveDetached(const QString& label, QCoro::Task<void> task) { guarded(label, std::move(task)); }

} // namespace ostrel
