// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include <QCoro/QCoroTask>
#include <QMetaObject>
#include <QObject>
#include <QString>

#include <atomic>
#include <chrono>
#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <type_traits>
#include <utility>

namespace ostrel {

// The result of a job that was cancelled, as seen by the side that cancelled it.
class WorkerCancelledException : public std::runtime_error {
public:
    WorkerCancelledException()
        : std::runtime_error("the background job was cancelled")
    {
    }
};

struct NoProgress { };

namespace detail {

class WorkerCore;

template <typename T> struct IsTask : std::false_type {
    using Value = T;
};
template <typename T> struct IsTask<QCoro::Task<T>> : std::true_type {
    using Value = T;
};

// The job's side of the thread: its body runs inside the thread's own event loop.
struct WorkerBody {
    virtual ~WorkerBody() = default;
    // Runs the job; answers once its result has been handed to the owner's thread.
    virtual QCoro::Task<void> run() = 0;
};

class WorkerThread;

// The cancel flag of one job and the way to its thread and to the owner-side mailbox. Shared by
// the handle and the job; the thread and the mailbox belong to the owner's thread and are
// cleaned up there once the job has ended and the handle has let go.
class WorkerCore {
public:
    explicit WorkerCore(QString name);

    const QString& name() const { return m_name; }
    bool isCancelled() const noexcept { return m_cancelled.load(std::memory_order_relaxed); }
    void cancel() noexcept { m_cancelled.store(true, std::memory_order_relaxed); }

    // Hands fn to the owner's thread. Callable from the job's thread while it runs.
    template <typename Fn> void post(Fn&& fn)
    {
        QMetaObject::invokeMethod(m_mailbox, std::forward<Fn>(fn), Qt::QueuedConnection);
    }

    void start(std::unique_ptr<WorkerBody> body);
    // The owner let go of the job; its thread cleans up after itself when the job ends.
    void release();
    bool wait(std::chrono::milliseconds timeout);
    bool isRunning() const;

private:
    QString m_name;
    std::atomic<bool> m_cancelled = false;
    WorkerThread* m_thread = nullptr;
    QObject* m_mailbox = nullptr; // valid while the job runs
};

} // namespace detail

// What a job sees of its own run, on its own thread.
template <typename Progress> class WorkerContext {
public:
    bool isCancelled() const noexcept { return m_core->isCancelled(); }
    void throwIfCancelled() const
    {
        if (isCancelled())
            throw WorkerCancelledException();
    }
    // Moves a progress message to the owner's thread; dropped once the job is cancelled.
    void reportProgress(Progress progress)
    {
        if (isCancelled() || !m_deliver)
            return;
        m_deliver(std::move(progress));
    }
    const QString& name() const { return m_core->name(); }

private:
    template <typename R, typename P> friend class Worker;
    WorkerContext(detail::WorkerCore* core, std::function<void(Progress&&)> deliver)
        : m_core(core)
        , m_deliver(std::move(deliver))
    {
    }
    detail::WorkerCore* m_core;
    std::function<void(Progress&&)> m_deliver;
};

// A job on its own thread, with its own event loop (so it can use Qt networking and QCoro
// itself). The job gets its input by value through its captures; what crosses back are moved
// messages: progress, then one result or one error. Nothing else is shared but the cancel flag.
//
//     Worker<Counts, Step> job(QStringLiteral("m3u-validate"), [url](WorkerContext<Step>& ctx) {
//         ... ctx.reportProgress(Step{n}); ctx.throwIfCancelled(); ... return counts;
//     });
//     job.onProgress([](Step step) { ... });   // on this thread
//     Counts counts = co_await job.result();
//
// The owner uses the handle on the thread that created it. Cancelling, or dropping the handle,
// sets the flag the job checks and stops every message at once: the progress callback is not
// called again and result() fails with WorkerCancelledException. The thread ends when the job
// returns; it is not waited for unless wait() is called.
template <typename Result, typename Progress = NoProgress> class Worker {
public:
    using Context = WorkerContext<Progress>;

    // fn: Result(Context&) or QCoro::Task<Result>(Context&); it starts at once.
    template <typename Fn> Worker(QString name, Fn fn);
    Worker(Worker&&) noexcept = default;
    Worker& operator=(Worker&& other) noexcept
    {
        if (this != &other) {
            drop();
            m_core = std::move(other.m_core);
            m_owner = std::move(other.m_owner);
        }
        return *this;
    }
    ~Worker() { drop(); }

    // Progress messages arrive through the owner's event loop, so a handler set right after
    // construction misses none.
    void onProgress(std::function<void(Progress)> handler) { m_owner->onProgress = std::move(handler); }
    // The job's result or its exception, once. The task does not need the handle to stay.
    QCoro::Task<Result> result();
    void cancel();
    bool isCancelled() const { return m_owner->cancelled; }
    // Whether the result (or error) has arrived, or the job was cancelled.
    bool isFinished() const { return m_owner->done; }
    // Blocks until the job's thread has ended; false on time-out.
    bool wait(std::chrono::milliseconds timeout = std::chrono::milliseconds::max()) { return m_core->wait(timeout); }

private:
    using Value = std::conditional_t<std::is_void_v<Result>, std::monostate, Result>;

    // Owner-thread state; the job's thread only carries pointers to it into posted messages.
    struct Owner {
        std::function<void(Progress)> onProgress;
        std::optional<Value> value;
        std::exception_ptr error;
        bool done = false;
        bool cancelled = false;
        bool taken = false;
        std::coroutine_handle<> waiter;

        void finish()
        {
            done = true;
            onProgress = nullptr;
            if (waiter)
                std::exchange(waiter, {}).resume();
        }
    };

    struct Awaiter {
        Owner* owner;
        bool await_ready() const noexcept { return owner->done; }
        void await_suspend(std::coroutine_handle<> handle) noexcept { owner->waiter = handle; }
        void await_resume() const noexcept { }
    };

    template <typename Fn> struct Body final : detail::WorkerBody {
        Body(Fn f, std::shared_ptr<detail::WorkerCore> c, std::shared_ptr<Owner> o)
            : fn(std::move(f))
            , core(std::move(c))
            , owner(std::move(o))
        {
        }
        QCoro::Task<void> run() override;
        Fn fn;
        std::shared_ptr<detail::WorkerCore> core;
        std::shared_ptr<Owner> owner; // never dereferenced on the job's thread
    };

    void drop()
    {
        if (!m_core)
            return;
        cancel();
        m_core->release();
        m_core.reset();
    }

    std::shared_ptr<detail::WorkerCore> m_core;
    std::shared_ptr<Owner> m_owner;
};

template <typename Result, typename Progress>
template <typename Fn>
Worker<Result, Progress>::Worker(QString name, Fn fn)
    : m_core(std::make_shared<detail::WorkerCore>(std::move(name)))
    , m_owner(std::make_shared<Owner>())
{
    using Returned = std::invoke_result_t<Fn&, Context&>;
    if constexpr (detail::IsTask<Returned>::value)
        static_assert(std::is_same_v<typename detail::IsTask<Returned>::Value, Result>,
                      "the job's task must answer Result");
    else
        static_assert(std::is_same_v<Returned, Result>, "the job must answer Result");
    m_core->start(std::make_unique<Body<Fn>>(std::move(fn), m_core, m_owner));
}

template <typename Result, typename Progress>
template <typename Fn>
QCoro::Task<void> Worker<Result, Progress>::Body<Fn>::run()
{
    using Returned = std::invoke_result_t<Fn&, Context&>;
    auto* core = this->core.get();
    std::weak_ptr<Owner> weakOwner = owner;
    Context context(core, [core, weakOwner](Progress progress) {
        core->post([weakOwner, progress = std::move(progress)]() mutable {
            auto owner = weakOwner.lock();
            if (owner && !owner->cancelled && !owner->done && owner->onProgress)
                owner->onProgress(std::move(progress));
        });
    });
    std::optional<Value> value;
    std::exception_ptr error;
    try {
        if constexpr (detail::IsTask<Returned>::value) {
            if constexpr (std::is_void_v<Result>) {
                co_await fn(context);
                value.emplace();
            } else {
                value.emplace(co_await fn(context));
            }
        } else {
            if constexpr (std::is_void_v<Result>) {
                fn(context);
                value.emplace();
            } else {
                value.emplace(fn(context));
            }
        }
    } catch (...) {
        error = std::current_exception();
    }
    core->post([owner = std::move(owner), value = std::move(value), error]() mutable {
        if (owner->done)
            return; // cancelled meanwhile
        owner->value = std::move(value);
        owner->error = error;
        owner->finish();
    });
}

template <typename Result, typename Progress> QCoro::Task<Result> Worker<Result, Progress>::result()
{
    std::shared_ptr<Owner> owner = m_owner;
    if (owner->taken)
        throw std::logic_error("the result of a background job is taken once");
    owner->taken = true;
    co_await Awaiter{owner.get()};
    if (owner->error)
        std::rethrow_exception(owner->error);
    if constexpr (!std::is_void_v<Result>)
        co_return std::move(*owner->value);
}

template <typename Result, typename Progress> void Worker<Result, Progress>::cancel()
{
    m_core->cancel();
    Owner& owner = *m_owner;
    if (owner.done)
        return;
    owner.cancelled = true;
    owner.onProgress = nullptr;
    owner.error = std::make_exception_ptr(WorkerCancelledException());
    owner.done = true;
    // A waiting result() resumes from the event loop, not from inside cancel().
    if (owner.waiter) {
        m_core->post([owner = m_owner] {
            if (owner->waiter)
                std::exchange(owner->waiter, {}).resume();
        });
    }
}

namespace detail {

// The frame owns the worker until its result came.
template <typename Result> QCoro::Task<Result> resultOf(Worker<Result> worker) { co_return co_await worker.result(); }

} // namespace detail

// Runs fn on a new worker thread and answers its result: for one-shot jobs without progress.
template <typename Fn> auto runInWorker(QString name, Fn fn)
{
    using Returned = std::invoke_result_t<Fn&, WorkerContext<NoProgress>&>;
    using Result = typename detail::IsTask<Returned>::Value;
    return detail::resultOf(Worker<Result>(std::move(name), std::move(fn)));
}

} // namespace ostrel
