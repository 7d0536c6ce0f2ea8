// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include "async/one_shot.h"

#ifndef Q_MOC_RUN
#include <QCoro/QCoroTask>
#endif

#include <map>
#include <memory>
#include <utility>
#include <variant>

namespace ostrel {

#ifndef Q_MOC_RUN
// One run per key at a time: a caller that comes while the key's run is going joins it and gets
// a copy of the same value or the same failure; the next caller after it ended starts a new run.
// The key is taken when `run` is called, before any suspension. Used on one thread; a run goes
// on, and its joiners get their answer, when the SingleFlight is destroyed first.
template <typename T, typename Key = std::monostate> class SingleFlight {
    using Runs = std::map<Key, OneShot<T>>;

public:
    SingleFlight()
        : m_runs(std::make_shared<Runs>())
    {
    }
    SingleFlight(const SingleFlight&) = delete;
    SingleFlight& operator=(const SingleFlight&) = delete;

    // `start()` makes the run's task; it is called only when no run of the key is going.
    template <typename Start> QCoro::Task<T> run(Key key, Start start)
    {
        if (const auto found = m_runs->find(key); found != m_runs->end())
            return found->second.wait();
        OneShot<T> answer;
        m_runs->emplace(key, answer);
        QCoro::Task<T> waiting = answer.wait();
        // The returned task is dropped at once; its frame frees itself when the run ends.
        drive(start(), answer, std::weak_ptr<Runs>(m_runs), std::move(key));
        return waiting;
    }
    template <typename Start> QCoro::Task<T> run(Start start) requires std::is_same_v<Key, std::monostate>
    {
        return run(Key{}, std::move(start));
    }

    bool isRunning(const Key& key = Key{}) const { return m_runs->contains(key); }

private:
    // The key leaves before the joiners resume, so one that calls again starts afresh.
    static QCoro::Task<void> drive(QCoro::Task<T> task, OneShot<T> answer, std::weak_ptr<Runs> runs, Key key)
    {
        std::exception_ptr error;
        std::optional<std::conditional_t<std::is_void_v<T>, std::monostate, T>> value;
        try {
            if constexpr (std::is_void_v<T>) {
                co_await std::move(task);
                value.emplace();
            } else {
                value.emplace(co_await std::move(task));
            }
        } catch (...) {
            error = std::current_exception();
        }
        if (const std::shared_ptr<Runs> live = runs.lock())
            live->erase(key);
        if (error) {
            answer.fail(error);
        } else if constexpr (std::is_void_v<T>) {
            answer.set();
        } else {
            answer.set(std::move(*value));
        }
    }

    std::shared_ptr<Runs> m_runs;
};
#endif

} // namespace ostrel
