#pragma once

#include "clock/fake_clock.h"
#include "live/live_user_state.h"
#include "preferences/preferences.h"
#include "settings/settings_state.h"
#include "sources/source_module.h"
#include "support/wait_for.h"

#include <QCoro/QCoroTask>

#include <coroutine>
#include <deque>
#include <optional>
#include <vector>

namespace ostrel::test {

// Settings as loaded; a test changes them here and publish()es them like any settings change.
inline LocalSettings gLiveSettings;
class LiveSettingsNotifier : public SettingsNotifier {
protected:
    QCoro::Task<LocalSettings> build(Ref) override { co_return std::as_const(gLiveSettings); }
};

// The registry entry of one protocol class; the live holders only ask which class a kind has.
class LiveKindModule : public SourceModule {
public:
    LiveKindModule(SourceKind kind, SourceModuleClass moduleClass)
        : m_kind(std::move(kind))
        , m_class(moduleClass)
    {
    }
    SourceKindDescriptor descriptor() const override { return {m_kind, m_kind.id, {}, {}}; }
    SourceModuleClass moduleClass() const override { return m_class; }

private:
    SourceKind m_kind;
    SourceModuleClass m_class;
};

template <typename T> T await(QCoro::Task<T>&& task)
{
    return test::waitFor(std::move(task), std::chrono::seconds(30));
}

// Holds coroutines that wait on it until the test lets them go, oldest first.
class ManualGate {
public:
    struct Awaiter {
        ManualGate* gate;
        bool await_ready() const noexcept { return false; }
        void await_suspend(std::coroutine_handle<> handle) { gate->m_waiting.push_back(handle); }
        void await_resume() const noexcept { }
    };
    Awaiter wait() { return Awaiter{this}; }
    bool releaseOldest()
    {
        if (m_waiting.empty())
            return false;
        std::coroutine_handle<> next = m_waiting.front();
        m_waiting.pop_front();
        next.resume();
        return true;
    }
    void releaseAll()
    {
        while (releaseOldest()) { }
    }
    size_t waiting() const { return m_waiting.size(); }

private:
    std::deque<std::coroutine_handle<>> m_waiting;
};

inline QCoro::Task<std::optional<QString>> readyId(std::optional<QString> id) { co_return id; }

inline QCoro::Task<std::optional<QString>> gatedId(ManualGate* gate, std::optional<QString> id)
{
    co_await gate->wait();
    co_return id;
}

inline QCoro::Task<void> recordOp(std::vector<SyncOp>* ops, SyncOp op)
{
    ops->push_back(std::move(op));
    co_return;
}

} // namespace ostrel::test
