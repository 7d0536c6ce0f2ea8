// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include "account/simkl_api.h"
#include "state/state_container.h"

#include <QString>

#ifndef Q_MOC_RUN
#include <QCoro/QCoroTask>
#endif

#include <exception>
#include <optional>
#include <variant>

namespace ostrel {

struct SimklNotConnected {
    friend bool operator==(const SimklNotConnected&, const SimklNotConnected&) = default;
};
struct SimklConnecting {
    friend bool operator==(const SimklConnecting&, const SimklConnecting&) = default;
};
struct SimklPinPending {
    QString userCode;
    QString verificationUrl;
    int expiresIn = 900;
    friend bool operator==(const SimklPinPending&, const SimklPinPending&) = default;
};
struct SimklConnected {
    SimklAccount account;
    friend bool operator==(const SimklConnected&, const SimklConnected&) = default;
};
// The link could not start.
struct SimklPinStartFailed {
    std::exception_ptr error;
    friend bool operator==(const SimklPinStartFailed&, const SimklPinStartFailed&) = default;
};
// Simkl refused the code, or it expired.
struct SimklCodeRefused {
    std::exception_ptr error;
    friend bool operator==(const SimklCodeRefused&, const SimklCodeRefused&) = default;
};

// The PIN flow ended in a failure the page offers to retry.
using SimklConnectionError = std::variant<SimklPinStartFailed, SimklCodeRefused>;

using SimklConnectionState =
    std::variant<SimklNotConnected, SimklConnecting, SimklPinPending, SimklConnected, SimklConnectionError>;

// The failure of this kind the state holds, or null.
template <typename Failure> const Failure* simklConnectionFailure(const SimklConnectionState& state)
{
    const auto* error = std::get_if<SimklConnectionError>(&state);
    return error ? std::get_if<Failure>(error) : nullptr;
}

// The account's Simkl link as the server holds it, and the PIN flow that makes one. Built from
// the server when an account is signed in; a failed read counts as not linked.
class SimklState : public AsyncNotifier<SimklConnectionState> {
public:
    void publish(SimklConnectionState state) { setState(AsyncValue<SimklConnectionState>::data(std::move(state))); }
    std::optional<SimklConnectionState> current() const { return state().dataValue(); }

    // The link a re-link started from, given back when the new one is cancelled.
    std::optional<SimklConnected> previousConnected;
    bool justConnected = false;
    // The code of the PIN flow under way, empty without one. The link it makes can come in by
    // sync before the poll sees it: that read is this PIN link succeeding all the same.
    QString pendingCode;

    // The flag's value, cleared.
    bool takeJustConnected() { return std::exchange(justConnected, false); }

protected:
    QCoro::Task<SimklConnectionState> build(Ref ref) override;
};
inline const AsyncNotifierHolder<SimklState> simklState{"simklState"};

#ifndef Q_MOC_RUN
// Asks the server for a new code and shows it; keeps the current link to fall back on.
QCoro::Task<void> startSimklPinFlow(StateContainer* container);
// One poll of the code; a refused code ends the flow, any other failure waits for the next poll.
QCoro::Task<void> onSimklPinPolled(StateContainer* container, QString userCode);
// Switches one feature on the server, then in the shown link. Failures are thrown.
QCoro::Task<void> toggleSimklFeature(StateContainer* container, SimklFeature feature, bool value);
// Unlinks on the server. Failures are thrown.
QCoro::Task<void> disconnectSimklAccount(StateContainer* container);
#endif
// Back to the link the flow started from, or to none.
void cancelSimklPinFlow(StateContainer& container);

} // namespace ostrel
