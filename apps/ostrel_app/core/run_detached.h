// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include <QCoro/QCoroTask>
#include <QString>

#include <utility>

namespace ostrel {

class AppErrorReporter;

// Starts work without waiting for it. A failure never reaches the caller: it is logged under
// the label and handed, with the label as the operation's name, to the reporter, which must
// outlive the work.
void runDetached(AppErrorReporter& reporter, const QString& label, QCoro::Task<void> task);

namespace detail {

// The value is dropped: only a failure is of interest.
template <typename T> QCoro::Task<void> discardValue(QCoro::Task<T> task) { co_await std::move(task); }

} // namespace detail

template <typename T> void runDetached(AppErrorReporter& reporter, const QString& label, QCoro::Task<T> task)
{
    runDetached(reporter, label, detail::discardValue(std::move(task)));
}

} // namespace ostrel
