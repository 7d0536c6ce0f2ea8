// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include "async/one_shot.h"
#include "clock/clock.h"

#ifndef Q_MOC_RUN
#include <QCoro/QCoroTask>
#endif

#include <exception>
#include <functional>
#include <type_traits>
#include <utility>

namespace ostrel {

#ifndef Q_MOC_RUN
namespace detail {

template <typename T> struct LateHandler {
    using type = std::function<void(T)>;
};
template <> struct LateHandler<void> {
    using type = std::function<void()>;
};

template <typename T>
QCoro::Task<void> feedOneShot(QCoro::Task<T> task, OneShot<T> answer, typename LateHandler<T>::type late)
{
    try {
        if constexpr (std::is_void_v<T>) {
            co_await std::move(task);
            if (!answer.set() && late)
                late();
        } else {
            T value = co_await std::move(task);
            if (answer.isSet()) {
                if (late)
                    late(std::move(value));
            } else {
                answer.set(std::move(value));
            }
        }
    } catch (...) {
        // A failure after the time-out has nobody to tell.
        answer.fail(std::current_exception());
    }
}

} // namespace detail

// The task's answer, or `timedOut` thrown once `limit` passed on the scheduler, whichever comes
// first. The task runs on after a time-out; its late value goes to `late` (to undo what it did,
// a lease made or a file written), else it is dropped. The scheduler must outlive the limit.
template <typename T>
QCoro::Task<T> withTimeout(QCoro::Task<T> task, Scheduler* scheduler, Millis limit, std::exception_ptr timedOut,
                           typename detail::LateHandler<T>::type late = {})
{
    OneShot<T> answer;
    // The returned task is dropped at once; its frame frees itself when the task ends.
    detail::feedOneShot(std::move(task), answer, std::move(late));
    TimerHandle timer;
    if (!answer.isSet())
        timer = scheduler->singleShot(limit, [answer, timedOut] { answer.fail(timedOut); });
    try {
        if constexpr (std::is_void_v<T>) {
            co_await answer.wait();
            timer.cancel();
        } else {
            T value = co_await answer.wait();
            timer.cancel();
            co_return value;
        }
    } catch (...) {
        timer.cancel();
        throw;
    }
}
#endif

} // namespace ostrel
