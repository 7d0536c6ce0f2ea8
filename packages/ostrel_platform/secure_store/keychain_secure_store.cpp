// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "secure_store/keychain_secure_store.h"

#include <qt6keychain/keychain.h>

#include <coroutine>
#include <memory>

namespace ostrel {

namespace {

// Turns one-shot keychain jobs into coroutine calls that read, write or remove a secret. Each
// operation checks the entry name, creates and prepares a job, and awaits it through an awaiter
// that races the job's end against a scheduler timer. What comes back is one outcome, sorted into
// an ordinary result, an "unavailable" result or an exception. The three operations share one
// flag, set by a time-out, which makes later calls return before a job is created.
struct JobOutcome {
    bool timedOut = false;
    QKeychain::Error error = QKeychain::NoError;
    QString errorString;
    QString text;
};

// Runs one keychain job and resumes on its end or on the time-out, whichever comes first. A job
// that outlives its time-out is left to finish on its own: qtkeychain deletes it once it ends,
// and its late answer is ignored.
class JobAwaiter {
public:
    JobAwaiter(QKeychain::Job* job, Scheduler& scheduler, Millis timeout)
        : m_job(job)
        , m_scheduler(scheduler)
        , m_timeout(timeout)
        , m_state(std::make_shared<State>())
    {
    }

    bool await_ready() const noexcept { return false; }

    // Returns void, so the coroutine stays suspended until one of the two callbacks resumes it.
    // Both hold the shared state, which therefore outlives the awaiter, and whichever runs first
    // sets settled, so the handle is resumed only once.
    void await_suspend(std::coroutine_handle<> handle)
    {
        // The job may end before start() returns, destroying this awaiter with the frame, so
        // everything below works on locals.
        auto state = m_state;
        QKeychain::Job* job = m_job;
        state->handle = handle;
        state->connection = QObject::connect(job, &QKeychain::Job::finished, job, [state](QKeychain::Job* done) {
            if (state->settled)
                return;
            // Set before resuming, since resume() may run the coroutine to its end and free its
            // frame.
            state->settled = true;
            state->timer.cancel();
            state->outcome.error = done->error();
            state->outcome.errorString = done->errorString();
            // Only a read job carries text; for write and delete jobs the cast gives null and text
            // stays empty.
            if (auto* reader = qobject_cast<QKeychain::ReadPasswordJob*>(done))
                state->outcome.text = reader->textData();
            state->handle.resume();
        });
        // Armed before start(), so that a job ending inside start() finds a timer to cancel.
        state->timer = m_scheduler.singleShot(m_timeout, [state] {
            if (state->settled)
                return;
            state->settled = true;
            QObject::disconnect(state->connection);
            // error keeps its NoError default here, so callers must test timedOut first: read()
            // would otherwise report an empty secret as found.
            state->outcome.timedOut = true;
            state->handle.resume();
        });
        job->start();
    }

    JobOutcome await_resume() { return std::move(m_state->outcome); }

private:
    struct State {
        std::coroutine_handle<> handle;
        QMetaObject::Connection connection;
        TimerHandle timer;
        bool settled = false;
        JobOutcome outcome;
    };

    QKeychain::Job* m_job;
    Scheduler& m_scheduler;
    Millis m_timeout;
    std::shared_ptr<State> m_state;
};

void prepare(QKeychain::Job& job, const QString& key)
{
    // The job deletes itself after finishing, so callers must not touch it once the co_await is
    // over.
    job.setAutoDelete(true);
    job.setInsecureFallback(false);
    job.setKey(key);
}

QString timeoutReason(Millis timeout)
{
    return QStringLiteral("The keychain did not answer within %1 ms.").arg(timeout.count());
}

// No session bus, no Secret Service or no backend at all: there is no keychain to use.
bool meansUnavailable(QKeychain::Error error)
{
    return error == QKeychain::NoBackendAvailable || error == QKeychain::OtherError ||
           error == QKeychain::NotImplemented;
}

// Reached only after time-outs, success and unavailability are ruled out. Being noreturn, it lets
// the coroutines end without a co_return.
[[noreturn]] void throwFailure(const JobOutcome& outcome)
{
    switch (outcome.error) {
    case QKeychain::AccessDenied:
    case QKeychain::AccessDeniedByUser:
        throw SecureStoreException(QStringLiteral("SECURE_STORE_ACCESS_DENIED"),
                                   QStringLiteral("The keychain refused access: %1").arg(outcome.errorString));
    case QKeychain::CouldNotDeleteEntry:
        throw SecureStoreException(
            QStringLiteral("SECURE_STORE_DELETE_FAILED"),
            QStringLiteral("The keychain could not delete the entry: %1").arg(outcome.errorString));
    // EntryNotFound from a write lands here, for example, since only read() and remove() give it a
    // meaning of their own.
    default:
        throw SecureStoreException(QStringLiteral("SECURE_STORE_FAILED"),
                                   QStringLiteral("The keychain failed: %1").arg(outcome.errorString));
    }
}

// The fallback text keeps the reason from being empty when a job fails without a message.
QString unavailableReason(const JobOutcome& outcome)
{
    return outcome.errorString.isEmpty() ? QStringLiteral("No keychain is available.") : outcome.errorString;
}

} // namespace

KeychainSecureStore::KeychainSecureStore(Scheduler& scheduler, Millis timeout)
    : m_scheduler(scheduler)
    , m_timeout(timeout)
{
}

// Failures, a bad name included, are kept in the task and reach the caller when it is awaited, not
// at the call.
QCoro::Task<SecureReadResult> KeychainSecureStore::read(QString service, QString key)
{
    checkEntryName(service, key);
    if (m_silent)
        co_return SecureReadResult::unavailable(timeoutReason(m_timeout));
    auto* job = new QKeychain::ReadPasswordJob(service);
    prepare(*job, key);
    const JobOutcome outcome = co_await JobAwaiter(job, m_scheduler, m_timeout);
    if (outcome.timedOut) {
        // Only a time-out sets this. A keychain that answers with an "unavailable" error leaves it
        // false, so the next call asks again.
        m_silent = true;
        co_return SecureReadResult::unavailable(timeoutReason(m_timeout));
    }
    if (outcome.error == QKeychain::NoError)
        co_return SecureReadResult::found(outcome.text);
    if (outcome.error == QKeychain::EntryNotFound)
        co_return SecureReadResult::notFound();
    if (meansUnavailable(outcome.error))
        co_return SecureReadResult::unavailable(unavailableReason(outcome));
    throwFailure(outcome);
}

QCoro::Task<SecureWriteResult> KeychainSecureStore::write(QString service, QString key, QString value)
{
    checkEntryName(service, key);
    if (m_silent)
        co_return SecureWriteResult::unavailable(timeoutReason(m_timeout));
    auto* job = new QKeychain::WritePasswordJob(service);
    prepare(*job, key);
    job->setTextData(value);
    const JobOutcome outcome = co_await JobAwaiter(job, m_scheduler, m_timeout);
    if (outcome.timedOut) {
        m_silent = true;
        co_return SecureWriteResult::unavailable(timeoutReason(m_timeout));
    }
    if (outcome.error == QKeychain::NoError)
        co_return SecureWriteResult::done();
    if (meansUnavailable(outcome.error))
        co_return SecureWriteResult::unavailable(unavailableReason(outcome));
    throwFailure(outcome);
}

QCoro::Task<SecureWriteResult> KeychainSecureStore::remove(QString service, QString key)
{
    checkEntryName(service, key);
    if (m_silent)
        co_return SecureWriteResult::unavailable(timeoutReason(m_timeout));
    auto* job = new QKeychain::DeletePasswordJob(service);
    prepare(*job, key);
    const JobOutcome outcome = co_await JobAwaiter(job, m_scheduler, m_timeout);
    if (outcome.timedOut) {
        m_silent = true;
        co_return SecureWriteResult::unavailable(timeoutReason(m_timeout));
    }
    // Both codes leave the entry absent, which is the state the caller wants, so a repeated
    // removal succeeds again.
    if (outcome.error == QKeychain::NoError || outcome.error == QKeychain::EntryNotFound)
        co_return SecureWriteResult::done();
    if (meansUnavailable(outcome.error))
        co_return SecureWriteResult::unavailable(unavailableReason(outcome));
    throwFailure(outcome);
}

} // namespace ostrel
