// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

// Runs a task to its end on this thread's event loop, with no time limit: a benchmark's step
// may take long, and its error reaches the caller.

#include <QCoroTask>
#include <QEventLoop>

#include <exception>
#include <optional>
#include <type_traits>
#include <variant>

namespace ostrel::bench {

namespace detail {

template <typename T> using WaitValue = std::conditional_t<std::is_void_v<T>, std::monostate, T>;

template <typename T>
QCoro::Task<void> runInto(QCoro::Task<T> task, std::optional<WaitValue<T>>* out, std::exception_ptr* error, bool* done,
                          QEventLoop* loop)
{
    try {
        if constexpr (std::is_void_v<T>) {
            co_await std::move(task);
            out->emplace();
        } else {
            out->emplace(co_await std::move(task));
        }
    } catch (...) {
        *error = std::current_exception();
    }
    *done = true;
    loop->quit();
}

} // namespace detail

template <typename T> T wait(QCoro::Task<T>&& task)
{
    QEventLoop loop;
    std::optional<detail::WaitValue<T>> out;
    std::exception_ptr error;
    bool done = false;
    auto runner = detail::runInto<T>(std::move(task), &out, &error, &done, &loop);
    if (!done)
        loop.exec();
    if (error)
        std::rethrow_exception(error);
    if constexpr (!std::is_void_v<T>)
        return std::move(*out);
}

} // namespace ostrel::bench
