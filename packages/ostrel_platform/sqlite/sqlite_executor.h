// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include "sqlite/database.h"
#include "sqlite/sqlite_exception.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <chrono>
#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

class QObject;

namespace ostrel {

namespace detail {

// One submitted call. The executor thread fills in the value or the error, then hands the
// call back to the caller's thread, where finish() resumes the awaiting coroutine.
struct ExecutorCallBase {
    std::exception_ptr error;
    bool done = false;
    std::coroutine_handle<> waiter;
    void finish()
    {
        done = true;
        if (waiter)
            std::exchange(waiter, {}).resume();
    }
};

template <typename R> struct ExecutorCall : ExecutorCallBase {
    std::optional<R> value;
};
template <> struct ExecutorCall<void> : ExecutorCallBase {
};

struct ExecutorCallAwaiter {
    ExecutorCallBase* call;
    bool await_ready() const noexcept { return call->done; }
    void await_suspend(std::coroutine_handle<> handle) noexcept { call->waiter = handle; }
    void await_resume() const noexcept { }
};

// Type-erased work for the executor thread.
struct ExecutorJob {
    virtual ~ExecutorJob() = default;
    virtual void invoke(Database& db) = 0;
    std::shared_ptr<ExecutorCallBase> call;
};

template <typename Fn, typename R> struct ExecutorJobImpl final : ExecutorJob {
    explicit ExecutorJobImpl(Fn&& f)
        : fn(std::move(f))
    {
    }
    void invoke(Database& db) override
    {
        if constexpr (std::is_void_v<R>)
            fn(db);
        else
            static_cast<ExecutorCall<R>*>(call.get())->value.emplace(fn(db));
    }
    Fn fn;
};

} // namespace detail

// One database connection owned by one thread. Functions submitted with run() execute there
// one at a time in submission order; each call answers a task that completes on the thread
// that called run() (through its event loop) with the function's result or its exception.
// The executor itself is used from the thread that created it.
//
//     auto executor = co_await SqliteExecutor::open("live", [path] { return openMigrated(...); });
//     auto names = co_await executor->run([](Database& db) { ... return names; });
class SqliteExecutor {
public:
    using Opener = std::function<Database()>;

    // How long the connection stands idle after work before it gives back its memory.
    static constexpr std::chrono::milliseconds kReleaseWhenIdleAfter{3000};

    // Starts the thread and queues the opener as its first work. When the opener throws, every
    // call fails with that error. Once no work has come for releaseAfter since the last, the
    // connection gives back its idle memory (Database::releaseIdleMemory), and the process the
    // heap memory its threads have freed.
    SqliteExecutor(QString name, Opener opener, std::chrono::milliseconds releaseAfter = kReleaseWhenIdleAfter);
    // Closes and waits for queued work, blocking; results still in flight are delivered later.
    ~SqliteExecutor();
    SqliteExecutor(const SqliteExecutor&) = delete;
    SqliteExecutor& operator=(const SqliteExecutor&) = delete;

    // An executor whose connection is open; throws what the opener threw.
    static QCoro::Task<std::unique_ptr<SqliteExecutor>>
    open(QString name, Opener opener, std::chrono::milliseconds releaseAfter = kReleaseWhenIdleAfter);

    // Runs fn(Database&) on the executor thread. Submission happens at the call, so calls keep
    // the order in which they were made even when awaited later. After close() the task fails
    // with ExecutorClosedException.
    template <typename Fn> auto run(Fn fn) -> QCoro::Task<std::invoke_result_t<Fn&, Database&>>;

    // Stops taking work, lets queued work finish, closes the connection. Idempotent.
    QCoro::Task<void> close();
    bool isClosed() const { return m_closing; }
    const QString& name() const { return m_name; }

private:
    void submit(std::unique_ptr<detail::ExecutorJob> job);

    struct Impl;
    QString m_name;
    bool m_closing = false;
    std::shared_ptr<Impl> m_impl;
};

template <typename Fn> auto SqliteExecutor::run(Fn fn) -> QCoro::Task<std::invoke_result_t<Fn&, Database&>>
{
    using R = std::invoke_result_t<Fn&, Database&>;
    if (m_closing)
        throw ExecutorClosedException(m_name);
    auto call = std::make_shared<detail::ExecutorCall<R>>();
    auto job = std::make_unique<detail::ExecutorJobImpl<Fn, R>>(std::move(fn));
    job->call = call;
    submit(std::move(job));
    // Nothing of the executor is touched after this point: it may be gone by then.
    co_await detail::ExecutorCallAwaiter{call.get()};
    if (call->error)
        std::rethrow_exception(call->error);
    if constexpr (!std::is_void_v<R>)
        co_return std::move(*call->value);
}

} // namespace ostrel
