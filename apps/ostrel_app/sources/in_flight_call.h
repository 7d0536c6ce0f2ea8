#pragma once

#include <QCoro/QCoroTask>

#include <coroutine>
#include <exception>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace ostrel {

// One running call whose outcome several callers await: each joiner gets a copy of the same
// value or the same failure. Runs on one thread; the call starts when made.
template <typename T> class InFlightCall {
public:
    // Starts `task`; `onDone` runs once it has ended, before any joiner resumes.
    template <typename OnDone> static std::shared_ptr<InFlightCall> start(QCoro::Task<T> task, OnDone onDone)
    {
        auto call = std::make_shared<InFlightCall>();
        drive(call, std::move(task), std::move(onDone));
        return call;
    }

    bool isDone() const { return m_done; }

    // The outcome, as a value or the failure rethrown.
    static QCoro::Task<T> join(std::shared_ptr<InFlightCall> call)
    {
        co_await Awaiter{call.get()};
        if (call->m_error)
            std::rethrow_exception(call->m_error);
        T copy = *call->m_value;
        co_return copy;
    }

private:
    struct Awaiter {
        InFlightCall* call;
        bool await_ready() const noexcept { return call->m_done; }
        void await_suspend(std::coroutine_handle<> handle) { call->m_waiters.push_back(handle); }
        void await_resume() const noexcept { }
    };

    // The returned task is dropped at once; its frame frees itself when the call ends.
    template <typename OnDone>
    static QCoro::Task<void> drive(std::shared_ptr<InFlightCall> call, QCoro::Task<T> task, OnDone onDone)
    {
        try {
            call->m_value.emplace(co_await std::move(task));
        } catch (...) {
            call->m_error = std::current_exception();
        }
        call->m_done = true;
        onDone();
        const std::vector<std::coroutine_handle<>> waiters = std::exchange(call->m_waiters, {});
        for (const std::coroutine_handle<> waiter : waiters)
            waiter.resume();
    }

    std::optional<T> m_value;
    std::exception_ptr m_error;
    bool m_done = false;
    std::vector<std::coroutine_handle<>> m_waiters;
};

} // namespace ostrel
