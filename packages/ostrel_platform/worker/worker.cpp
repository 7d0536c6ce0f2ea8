// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "worker/worker.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEvent>
#include <QEventLoop>
#include <QThread>

#include <limits>

namespace ostrel::detail {

// Lives on the owner's thread. It runs the body in its own event loop and deletes itself (with
// the mailbox) once the job has ended and the owner has let go.
class WorkerThread : public QThread {
public:
    WorkerThread(const QString& name, std::unique_ptr<WorkerBody> body)
        : m_body(std::move(body))
        , m_mailbox(new QObject)
    {
        setObjectName(name);
        // Delivered after every message the job posted, since the job posts before it ends.
        connect(this, &QThread::finished, this, [this] {
            m_finished = true;
            if (m_released)
                cleanUp();
        });
    }

    ~WorkerThread() override { delete m_mailbox; }

    QObject* mailbox() const { return m_mailbox; }

    void release()
    {
        m_released = true;
        if (m_finished)
            cleanUp();
    }

protected:
    void run() override
    {
        std::unique_ptr<WorkerBody> body = std::move(m_body);
        {
            QEventLoop loop;
            bool finished = false;
            auto driver = drive(body.get(), &loop, &finished);
            if (!finished)
                loop.exec();
        }
        // The job's captures, and any Qt objects it made, go away on this thread.
        body.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

private:
    static QCoro::Task<void> drive(WorkerBody* body, QEventLoop* loop, bool* finished)
    {
        co_await body->run();
        *finished = true;
        loop->quit();
    }

    void cleanUp()
    {
        // Messages already posted to the mailbox are delivered before it goes.
        m_mailbox->deleteLater();
        m_mailbox = nullptr;
        wait();
        deleteLater();
    }

    std::unique_ptr<WorkerBody> m_body;
    QObject* m_mailbox;
    bool m_finished = false;
    bool m_released = false;
};

WorkerCore::WorkerCore(QString name)
    : m_name(std::move(name))
{
}

void WorkerCore::start(std::unique_ptr<WorkerBody> body)
{
    m_thread = new WorkerThread(m_name, std::move(body));
    m_mailbox = m_thread->mailbox();
    m_thread->start();
}

void WorkerCore::release()
{
    if (m_thread)
        std::exchange(m_thread, nullptr)->release();
}

bool WorkerCore::wait(std::chrono::milliseconds timeout)
{
    if (!m_thread)
        return true;
    if (timeout == std::chrono::milliseconds::max())
        return m_thread->wait(QDeadlineTimer(QDeadlineTimer::Forever));
    return m_thread->wait(QDeadlineTimer(timeout.count()));
}

bool WorkerCore::isRunning() const { return m_thread && m_thread->isRunning(); }

} // namespace ostrel::detail
