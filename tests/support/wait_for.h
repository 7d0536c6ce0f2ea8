// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

// Runs a task to completion in a test. Prefer this to QCoro::waitFor: in QCoro 0.8 a task that
// throws leaves QCoro::waitFor's nested event loop running for ever (the exception is swallowed
// by its helper coroutine), and it needs a default-constructible result. This one rethrows the
// task's exception and gives up with WaitTimeout instead of hanging the test binary.
// Call it qualified (test::waitFor): argument lookup also finds QCoro::waitFor.

#include <QCoreApplication>
#include <QCoroTask>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <chrono>
#include <exception>
#include <memory>
#include <optional>
#include <stdexcept>
#include <type_traits>
#include <variant>

namespace ostrel::test {

struct WaitTimeout : std::runtime_error {
    WaitTimeout()
        : std::runtime_error("the task did not finish in time")
    {
    }
};

namespace detail {

template <typename T> struct WaitState {
    using Value = std::conditional_t<std::is_void_v<T>, std::monostate, T>;
    std::optional<Value> value;
    std::exception_ptr error;
    bool done = false;
    QEventLoop* loop = nullptr;
};

template <typename T> QCoro::Task<void> runToState(QCoro::Task<T> task, std::shared_ptr<WaitState<T>> state)
{
    try {
        if constexpr (std::is_void_v<T>) {
            co_await std::move(task);
            state->value.emplace();
        } else {
            state->value.emplace(co_await std::move(task));
        }
    } catch (...) {
        state->error = std::current_exception();
    }
    state->done = true;
    if (state->loop)
        state->loop->quit();
}

} // namespace detail

template <typename T> T waitFor(QCoro::Task<T>&& task, std::chrono::milliseconds timeout = std::chrono::seconds(10))
{
    auto state = std::make_shared<detail::WaitState<T>>();
    // The runner owns the task and the state; if we time out it finishes later on its own.
    auto runner = detail::runToState<T>(std::move(task), state);
    if (!state->done) {
        QEventLoop loop;
        QTimer timer;
        timer.setSingleShot(true);
        QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
        timer.start(timeout);
        state->loop = &loop;
        loop.exec();
        state->loop = nullptr;
    }
    if (!state->done)
        throw WaitTimeout();
    if (state->error)
        std::rethrow_exception(state->error);
    if constexpr (!std::is_void_v<T>)
        return std::move(*state->value);
}

// Awaits the task and then sets *done, so that a test can see whether it has finished yet.
template <typename T> QCoro::Task<void> markWhenDone(QCoro::Task<T> task, bool* done)
{
    co_await std::move(task);
    *done = true;
}

// Runs the event loop until the condition holds; false if it still fails when the time is up.
template <typename F> bool spinUntil(F condition, std::chrono::milliseconds timeout = std::chrono::seconds(5))
{
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > timeout.count())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

} // namespace ostrel::test
