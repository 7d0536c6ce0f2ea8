// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include "clock/fake_clock.h"
#include "live/live_user_state.h"
#include "preferences/preferences.h"
#include "settings/settings_state.h"
#include "sources/source_module.h"
#include "support/test_gate.h"
#include "support/wait_for.h"

#include <QCoro/QCoroTask>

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

inline QCoro::Task<std::optional<QString>> readyId(std::optional<QString> id) { co_return id; }

inline QCoro::Task<std::optional<QString>> gatedId(TestGate* gate, std::optional<QString> id)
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
