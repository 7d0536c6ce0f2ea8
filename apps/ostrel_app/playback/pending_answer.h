#pragma once

#include "clock/clock.h"
#include "core/app_error.h"

#ifndef Q_MOC_RUN
#include <QCoro/QCoroTask>
#include <coroutine>
#endif

#include <exception>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace ostrel {

// Work of the player that took longer than it is allowed.
class PlayerTimeoutError : public AppError {
public:
    PlayerTimeoutError()
        : AppError(QStringLiteral("TIMEOUT"), QStringLiteral("timed out"))
    {
    }
};

#ifndef Q_MOC_RUN
// The answer of work already started, which any number of callers can wait for, now or
// after it came. Used on one thread.
template <typename T> class PendingAnswer {
public:
    static std::shared_ptr<PendingAnswer> start(QCoro::Task<T> task)
    {
        auto pending = std::make_shared<PendingAnswer>();
        feed(std::move(task), pending);
        return pending;
    }

    bool isDone() const { return m_done; }

    QCoro::Task<T> wait()
    {
        std::shared_ptr<PendingAnswer> keep = m_self.lock();
        Awaiter awaiter{this};
        co_await awaiter;
        if (m_error)
            std::rethrow_exception(m_error);
        // A copy for each waiter: QCoro moves from a non-const lvalue handed to co_return.
        T copy = *m_value;
        co_return copy;
    }

    void finish(std::optional<T> value, std::exception_ptr error)
    {
        if (m_done)
            return;
        m_done = true;
        m_value = std::move(value);
        m_error = error;
        std::vector<std::coroutine_handle<>> waiters = std::exchange(m_waiters, {});
        for (std::coroutine_handle<> waiter : waiters)
            waiter.resume();
    }

private:
    struct Awaiter {
        PendingAnswer* pending;
        bool await_ready() const noexcept { return pending->m_done; }
        void await_suspend(std::coroutine_handle<> handle) { pending->m_waiters.push_back(handle); }
        void await_resume() const noexcept { }
    };

    // The returned task is dropped at once; the frame frees itself when the work ends.
    static QCoro::Task<void> feed(QCoro::Task<T> task, std::shared_ptr<PendingAnswer> pending)
    {
        pending->m_self = pending;
        try {
            T value = co_await std::move(task);
            pending->finish(std::move(value), nullptr);
        } catch (...) {
            pending->finish(std::nullopt, std::current_exception());
        }
    }

    std::weak_ptr<PendingAnswer> m_self;
    bool m_done = false;
    std::optional<T> m_value;
    std::exception_ptr m_error;
    std::vector<std::coroutine_handle<>> m_waiters;
};

// The task's answer, or PlayerTimeoutError once the limit passed on the scheduler; without a
// limit, the plain answer.
template <typename T>
QCoro::Task<T> answerWithin(Scheduler& scheduler, QCoro::Task<T> task, std::optional<Millis> limit)
{
    std::shared_ptr<PendingAnswer<T>> pending = PendingAnswer<T>::start(std::move(task));
    TimerHandle timer;
    if (limit && !pending->isDone()) {
        std::weak_ptr<PendingAnswer<T>> weak = pending;
        timer = scheduler.singleShot(*limit, [weak] {
            if (std::shared_ptr<PendingAnswer<T>> p = weak.lock())
                p->finish(std::nullopt, std::make_exception_ptr(PlayerTimeoutError()));
        });
    }
    QCoro::Task<T> waiting = pending->wait();
    T value = co_await std::move(waiting);
    timer.cancel();
    co_return value;
}
#endif

} // namespace ostrel
