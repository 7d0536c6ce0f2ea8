// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "sqlite/sqlite_executor.h"

#include <QMetaObject>
#include <QObject>
#include <QThread>

#include <sqlite3.h>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include <pthread.h>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define OSTREL_ADDRESS_SANITIZER 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) && !defined(OSTREL_ADDRESS_SANITIZER)
#define OSTREL_ADDRESS_SANITIZER 1
#endif

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace ostrel {

namespace {

// What the work freed stays in the malloc arenas of the threads that freed it (an indexing job's
// among them, some ten megabytes after 100,000 channels): an idle moment hands it back.
void releaseFreedHeap()
{
    // Under the address sanitizer its own allocator holds the memory; trimming glibc's arenas from
    // a worker would set up their bookkeeping from that thread, which the C library then trips
    // over when the thread ends.
#if defined(__GLIBC__) && !defined(OSTREL_ADDRESS_SANITIZER)
    malloc_trim(0);
#endif
}

} // namespace

struct SqliteExecutor::Impl {
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<std::unique_ptr<detail::ExecutorJob>> queue; // guarded by mutex
    bool stop = false; // guarded by mutex
    std::shared_ptr<detail::ExecutorCallBase> closeCall; // guarded by mutex
    // Lives on the owner thread; finished calls are posted to it. Deleted only after the
    // thread has been joined, and through deleteLater so calls already posted still arrive.
    QObject* mailbox = new QObject;
    std::thread thread;

    ~Impl()
    {
        requestStop(nullptr);
        if (thread.joinable())
            thread.join();
        mailbox->deleteLater();
    }

    void requestStop(std::shared_ptr<detail::ExecutorCallBase> call)
    {
        {
            std::lock_guard lock(mutex);
            stop = true;
            if (call)
                closeCall = std::move(call);
        }
        wake.notify_one();
    }

    void deliver(std::shared_ptr<detail::ExecutorCallBase> call)
    {
        QMetaObject::invokeMethod(
            mailbox, [call = std::move(call)] { call->finish(); }, Qt::QueuedConnection);
    }

    void loop(const QString& name, const Opener& opener, std::chrono::milliseconds releaseAfter)
    {
        const QByteArray threadName = ("sql:" + name).toUtf8().left(15);
        pthread_setname_np(pthread_self(), threadName.constData());

        Database db;
        std::exception_ptr openError;
        try {
            db = opener();
        } catch (...) {
            openError = std::current_exception();
        }

        bool worked = false;
        for (;;) {
            std::unique_ptr<detail::ExecutorJob> job;
            {
                std::unique_lock lock(mutex);
                const auto due = [this] { return stop || !queue.empty(); };
                if (worked && !openError) {
                    if (!wake.wait_for(lock, releaseAfter, due)) {
                        lock.unlock();
                        worked = false;
                        try {
                            db.releaseIdleMemory();
                            releaseFreedHeap();
                        } catch (...) {
                            // Only the memory stays held.
                        }
                        continue;
                    }
                } else {
                    wake.wait(lock, due);
                }
                if (queue.empty())
                    break; // stop was asked and everything queued before it has run
                job = std::move(queue.front());
                queue.pop_front();
            }
            worked = true;
            if (openError) {
                job->call->error = openError;
            } else {
                try {
                    job->invoke(db);
                } catch (...) {
                    job->call->error = std::current_exception();
                }
            }
            auto call = std::move(job->call);
            job.reset(); // the function's captures die on this thread, before the caller resumes
            deliver(std::move(call));
        }

        db.close();
        std::shared_ptr<detail::ExecutorCallBase> call;
        {
            std::lock_guard lock(mutex);
            call = std::move(closeCall);
        }
        if (call)
            deliver(std::move(call));
    }
};

SqliteExecutor::SqliteExecutor(QString name, Opener opener, std::chrono::milliseconds releaseAfter)
    : m_name(std::move(name))
    , m_impl(std::make_shared<Impl>())
{
    Impl* impl = m_impl.get();
    impl->thread = std::thread(
        [impl, name = m_name, opener = std::move(opener), releaseAfter] { impl->loop(name, opener, releaseAfter); });
}

SqliteExecutor::~SqliteExecutor() = default;

// A first job that does nothing: the executor is open once it has run.
static void noWork(Database&) { }

QCoro::Task<std::unique_ptr<SqliteExecutor>> SqliteExecutor::open(QString name, Opener opener,
                                                                  std::chrono::milliseconds releaseAfter)
{
    auto executor = std::make_unique<SqliteExecutor>(std::move(name), std::move(opener), releaseAfter);
    co_await executor->run(&noWork);
    co_return executor;
}

void SqliteExecutor::submit(std::unique_ptr<detail::ExecutorJob> job)
{
    // Answers are delivered through the creating thread's event loop; a call from elsewhere
    // would resume its caller on the wrong thread.
    if (QThread::currentThread() != m_impl->mailbox->thread())
        throw SqliteException(SQLITE_MISUSE,
                              QStringLiteral("database executor \"%1\" used from another thread").arg(m_name));
    {
        std::lock_guard lock(m_impl->mutex);
        m_impl->queue.push_back(std::move(job));
    }
    m_impl->wake.notify_one();
}

QCoro::Task<void> SqliteExecutor::close()
{
    // Keeps the thread's state alive across the wait even if the executor goes away meanwhile.
    std::shared_ptr<Impl> impl = m_impl;
    if (m_closing) {
        co_return;
    }
    m_closing = true;
    auto call = std::make_shared<detail::ExecutorCallBase>();
    impl->requestStop(call);
    co_await detail::ExecutorCallAwaiter{call.get()};
    if (impl->thread.joinable())
        impl->thread.join();
}

} // namespace ostrel
