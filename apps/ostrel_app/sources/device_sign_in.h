// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

// The sign-in with a phone: a code from the makers' server, shown until another signed-in
// device approves it, polled at the server's pace. What the phone sign-in panel drives.

#include "account/account_enums.h"
#include "account/account_service.h"
#include "account/account_session.h"
#include "clock/clock.h"
#include "state/state_container.h"

#ifndef Q_MOC_RUN
#include <QCoro/QCoroTask>
#endif
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace ostrel {

using DeviceSignInPhase = priv::DeviceQrPhase;

struct DeviceSignInState {
    DeviceSignInPhase phase = DeviceSignInPhase::loading;
    std::optional<DeviceAuthorization> authorization;
    std::chrono::seconds pollInterval{5};
    // None while the server is away (the panel says it is reconnecting instead).
    std::optional<QString> errorText;
    bool reconnecting = false;
};

// One panel's run of the device sign-in. Inside the onboarding (not embedded) an approval marks
// the onboarding signed in and completed; embedded in the account screen it calls `closePage`.
// Answers that arrive after the controller is gone are dropped.
class DeviceSignInController {
public:
    DeviceSignInController(StateContainer& container, QString deviceName, bool embedded,
                           std::function<void()> closePage = {});
    ~DeviceSignInController();
    DeviceSignInController(const DeviceSignInController&) = delete;
    DeviceSignInController& operator=(const DeviceSignInController&) = delete;

    const DeviceSignInState& state() const { return m_state; }
    // Told after every change of the state.
    void setListener(std::function<void(const DeviceSignInState&)> listener) { m_listener = std::move(listener); }

    // A new code (the panel's first showing and its "new code" action); a silent start keeps
    // the error on screen until the code arrives.
    QCoro::Task<void> start(bool silent = false);
    QCoro::Task<void> poll();

private:
    QCoro::Task<void> onDeviceAuthorized(AccountSession session);
    void fail(std::exception_ptr error, bool retry = true);
    void schedulePoll(Millis delay);
    void changed();
    Millis nextBackoff();

    StateContainer* m_container;
    QPointer<QObject> m_lifeline;
    Scheduler* m_scheduler;
    QString m_deviceName;
    bool m_embedded;
    std::function<void()> m_closePage;
    std::function<void(const DeviceSignInState&)> m_listener;
    DeviceSignInState m_state;
    RecheckBackoff m_backoff;
    bool m_approvalHandled = false;
    TimerHandle m_pollTimer;
    TimerHandle m_retryTimer;
    std::shared_ptr<bool> m_alive;
};

} // namespace ostrel
