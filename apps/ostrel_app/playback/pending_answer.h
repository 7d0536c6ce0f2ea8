// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include "async/one_shot.h"
#include "async/timeout_race.h"
#include "clock/clock.h"
#include "core/app_error.h"

#ifndef Q_MOC_RUN
#include <QCoro/QCoroTask>
#endif

#include <exception>
#include <memory>
#include <optional>
#include <utility>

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
        feed(std::move(task), pending->m_answer);
        return pending;
    }

    bool isDone() const { return m_answer.isSet(); }

    QCoro::Task<T> wait() { return m_answer.wait(); }

    void finish(std::optional<T> value, std::exception_ptr error)
    {
        if (error)
            m_answer.fail(error);
        else if (value)
            m_answer.set(std::move(*value));
    }

private:
    // The returned task is dropped at once; the frame frees itself when the work ends.
    static QCoro::Task<void> feed(QCoro::Task<T> task, OneShot<T> answer)
    {
        try {
            T value = co_await std::move(task);
            answer.set(std::move(value));
        } catch (...) {
            answer.fail(std::current_exception());
        }
    }

    OneShot<T> m_answer;
};

// The task's answer, or PlayerTimeoutError once the limit passed on the scheduler; without a
// limit, the plain answer.
template <typename T>
QCoro::Task<T> answerWithin(Scheduler& scheduler, QCoro::Task<T> task, std::optional<Millis> limit)
{
    if (!limit)
        return task;
    return withTimeout(std::move(task), &scheduler, *limit, std::make_exception_ptr(PlayerTimeoutError()));
}
#endif

} // namespace ostrel
