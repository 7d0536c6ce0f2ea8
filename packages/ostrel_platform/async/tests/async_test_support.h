// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include <QCoro/QCoroTask>

#include <coroutine>
#include <exception>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <variant>

namespace ostrel::testing {

// What a task ended with, seen from outside without an event loop.
template <typename T> struct Outcome {
    bool done = false;
    std::optional<std::conditional_t<std::is_void_v<T>, std::monostate, T>> value;
    std::string error;
};

template <typename T> QCoro::Task<void> collect(QCoro::Task<T> task, std::shared_ptr<Outcome<T>> out)
{
    try {
        if constexpr (std::is_void_v<T>) {
            co_await std::move(task);
            out->value.emplace();
        } else {
            out->value.emplace(co_await std::move(task));
        }
    } catch (const std::exception& error) {
        out->error = error.what();
    }
    out->done = true;
}

template <typename T> std::shared_ptr<Outcome<T>> observe(QCoro::Task<T> task)
{
    auto out = std::make_shared<Outcome<T>>();
    collect(std::move(task), out);
    return out;
}

// A coroutine whose frame dies with its owner, even mid-wait, as QCoro's never do: the case a
// primitive must survive when a waiter's frame is destroyed while it waits.
struct OwnedFrame {
    struct promise_type {
        OwnedFrame get_return_object() { return OwnedFrame{std::coroutine_handle<promise_type>::from_promise(*this)}; }
        std::suspend_never initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() { }
        void unhandled_exception() { std::terminate(); }
    };
    explicit OwnedFrame(std::coroutine_handle<promise_type> frame)
        : handle(frame)
    {
    }
    OwnedFrame(OwnedFrame&& other) noexcept
        : handle(std::exchange(other.handle, nullptr))
    {
    }
    OwnedFrame(const OwnedFrame&) = delete;
    ~OwnedFrame()
    {
        if (handle)
            handle.destroy();
    }
    std::coroutine_handle<promise_type> handle;
};

} // namespace ostrel::testing
