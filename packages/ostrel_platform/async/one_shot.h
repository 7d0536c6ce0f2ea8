// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#ifndef Q_MOC_RUN
#include <QCoro/QCoroTask>
#include <coroutine>
#endif

#include <algorithm>
#include <exception>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace ostrel {

#ifndef Q_MOC_RUN
// A value (or a failure) set once and awaited by any number of waiters, before or after it is
// set; each waiter gets its own copy (a move-only answer goes to the first waiter alone). Copies of a OneShot share the one answer. Used on one
// thread. A second set is ignored, so a late answer is safe; a waiter whose frame is destroyed
// while it waits leaves the list, so a set never resumes a dead frame.
template <typename T> class OneShot {
    using Value = std::conditional_t<std::is_void_v<T>, std::monostate, T>;

    struct State {
        std::optional<Value> value;
        std::exception_ptr error;
        std::vector<std::coroutine_handle<>> waiters;
        bool done() const { return value.has_value() || error; }
    };

public:
    // What `co_await oneShot` suspends on; awaited once.
    class Awaiter {
    public:
        explicit Awaiter(std::shared_ptr<State> state)
            : m_state(std::move(state))
        {
        }
        Awaiter(const Awaiter&) = delete;
        Awaiter& operator=(const Awaiter&) = delete;
        // Only reached with a handle when the frame is destroyed while it waits.
        ~Awaiter()
        {
            if (m_handle)
                std::erase(m_state->waiters, m_handle);
        }

        bool await_ready() const noexcept { return m_state->done(); }
        void await_suspend(std::coroutine_handle<> waiting)
        {
            m_handle = waiting;
            m_state->waiters.push_back(waiting);
        }
        T await_resume()
        {
            m_handle = nullptr;
            if (m_state->error)
                std::rethrow_exception(m_state->error);
            if constexpr (std::is_copy_constructible_v<T>)
                return *m_state->value;
            else if constexpr (!std::is_void_v<T>)
                return std::move(*m_state->value);
        }

    private:
        std::shared_ptr<State> m_state;
        std::coroutine_handle<> m_handle;
    };

    OneShot()
        : m_state(std::make_shared<State>())
    {
    }

    bool isSet() const { return m_state->done(); }

    // False when the answer was already set: the value is dropped.
    template <typename... V> bool set(V&&... value) const
    {
        if (m_state->done())
            return false;
        m_state->value.emplace(std::forward<V>(value)...);
        wake();
        return true;
    }

    bool fail(std::exception_ptr error) const
    {
        if (m_state->done() || !error)
            return false;
        m_state->error = std::move(error);
        wake();
        return true;
    }

    // The answer once set, or its failure rethrown. Both keep the answer alive, so they may
    // outlive this handle. Awaiting the OneShot itself is safe from a frame destroyed mid-wait;
    // a task's frame only ever ends by running to its end.
    Awaiter operator co_await() const { return Awaiter(m_state); }
    QCoro::Task<T> wait() const { return waitOn(m_state); }

private:
    static QCoro::Task<T> waitOn(std::shared_ptr<State> state)
    {
        if constexpr (std::is_void_v<T>)
            co_await Awaiter(std::move(state));
        else
            co_return co_await Awaiter(std::move(state));
    }

    void wake() const
    {
        // A resumed waiter may destroy this handle or other waiters' frames: keep the state and
        // take each waiter from the live list.
        const std::shared_ptr<State> state = m_state;
        while (!state->waiters.empty()) {
            const std::coroutine_handle<> waiter = state->waiters.front();
            state->waiters.erase(state->waiters.begin());
            waiter.resume();
        }
    }

    std::shared_ptr<State> m_state;
};
#endif

} // namespace ostrel
