// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

// Tasks that are already done, for fakes that answer at once. A fake written as a lambda
// coroutine would keep its parameters and captures in a frame that outlives the closure; a plain
// lambda returning one of these keeps nothing.

#include <QCoroTask>

namespace ostrel::test {

template <typename T> QCoro::Task<T> readyValue(T value) { co_return value; }

inline QCoro::Task<void> readyDone() { co_return; }

// Fails with `error` where it is awaited, not where it is made.
template <typename T = void, typename E> QCoro::Task<T> readyFailure(E error)
{
    co_await readyDone();
    throw error;
}

} // namespace ostrel::test
