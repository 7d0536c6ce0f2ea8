// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include "async/one_shot.h"

#include <QCoro/QCoroTask>

#include <exception>
#include <memory>
#include <optional>
#include <utility>

namespace ostrel {

// One running call whose outcome several callers await: each joiner gets a copy of the same
// value or the same failure. Runs on one thread; the call starts when made. Kept for the
// places that hold the call itself (chains through the call before); a plain per-key join is a
// SingleFlight.
template <typename T> class InFlightCall {
public:
    // Starts `task`; `onDone` runs once it has ended, before any joiner resumes.
    template <typename OnDone> static std::shared_ptr<InFlightCall> start(QCoro::Task<T> task, OnDone onDone)
    {
        auto call = std::make_shared<InFlightCall>();
        drive(call, std::move(task), std::move(onDone));
        return call;
    }

    // True from the end of the call on, `onDone` included.
    bool isDone() const { return m_ended; }

    // The outcome, as a value or the failure rethrown.
    static QCoro::Task<T> join(std::shared_ptr<InFlightCall> call) { return call->m_answer.wait(); }

private:
    // The returned task is dropped at once; its frame frees itself when the call ends.
    template <typename OnDone>
    static QCoro::Task<void> drive(std::shared_ptr<InFlightCall> call, QCoro::Task<T> task, OnDone onDone)
    {
        std::optional<T> value;
        std::exception_ptr error;
        try {
            value.emplace(co_await std::move(task));
        } catch (...) {
            error = std::current_exception();
        }
        call->m_ended = true;
        onDone();
        if (error)
            call->m_answer.fail(error);
        else
            call->m_answer.set(std::move(*value));
    }

    OneShot<T> m_answer;
    bool m_ended = false;
};

} // namespace ostrel
