// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include "account/account_profile.h"
#include "account/api_client.h"
#include "clock/clock.h"
#include "state/state_container.h"

#include <QString>

#include <exception>
#include <memory>
#include <optional>

namespace ostrel {

// The signed-in user; its id is the account id of the sync scope.
struct AccountUser {
    QString id;
    std::optional<QString> email;

    friend bool operator==(const AccountUser&, const AccountUser&) = default;
};

// The signed-in account. The tokens themselves stay with the client's session authority.
// `offline`: the server stopped answering and the account is kept as an offline copy;
// `restoredOffline`: the offline copy was taken at start-up from the cached account.
struct AccountSession {
    AccountUser user;
    bool offline = false;
    bool restoredOffline = false;

    friend bool operator==(const AccountSession&, const AccountSession&) = default;
};

// A time-out, a transport failure, a refresh held back by its back-off, or a 5xx answer that
// carries no error code of its own ("HTTP_<status>"): the server is away, not refusing.
bool isServerAwayError(const std::exception_ptr& error);

// The re-check schedule: 5, 10, 20, then every 30 seconds.
struct RecheckBackoff {
    int attempts = 0;
};
Millis onlineRecheckDelay(RecheckBackoff& backoff);

// The account session of the run, or none while signed out, with its offline holding: when the
// server stops answering the session is kept as an offline copy and the server is tried again
// on the re-check schedule until it answers.
class AccountSessionNotifier : public Notifier<std::optional<AccountSession>> {
public:
    AccountSessionNotifier();
    ~AccountSessionNotifier() override;

    void setSession(std::optional<AccountSession> session) { setState(std::move(session)); }

    // Keeps the session as an offline copy and schedules a re-check; nothing without a session,
    // when it is already offline, or while a sign-out runs.
    void markSessionOffline();
    // Replaces a pending re-check by one after the next delay of the schedule.
    void scheduleOnlineRecheck();
    // Runs a pending re-check at once; nothing when none is pending.
    void recheckOnlineNow();
    // Tries the server again: online again when it answers, the next re-check otherwise.
    QCoro::Task<void> reconnectAccount();
    // Cancels the re-check and starts the schedule again from 5 s.
    void resetRecheckSchedule();

    void setSigningOut(bool signingOut);
    bool isSigningOut() const { return m_signingOut; }
    bool isReconnectInFlight() const { return m_reconnectInFlight; }
    bool isRecheckPending() const { return m_recheckTimer.isActive(); }
    const RecheckBackoff& recheckBackoff() const { return m_backoff; }

protected:
    std::optional<AccountSession> build(Ref& ref) override;

private:
    Scheduler* m_scheduler = nullptr;
    std::shared_ptr<ApiClient> m_client;
    TimerHandle m_recheckTimer;
    RecheckBackoff m_backoff;
    bool m_reconnectInFlight = false;
    bool m_signingOut = false;
    std::shared_ptr<bool> m_alive;
};
inline const NotifierHolder<AccountSessionNotifier> accountSessionState{"accountSession"};

// The selected profile, or none; its id is the profile id of the sync scope.
inline const ValueHolder<std::optional<AccountProfile>> activeProfileState{"activeProfile", std::nullopt};

// An account is signed in and a profile selected.
inline const ComputedHolder<bool> sessionHasProfile{"sessionHasProfile", [](Ref& ref) {
                                                        return ref.watch(accountSessionState).has_value() &&
                                                               ref.watch(activeProfileState).has_value();
                                                    }};

// The slow-connection notice of the home feed: shown when a fetch takes longer than 3 s.
class OfflineNoticeNotifier : public Notifier<bool> {
public:
    static constexpr Millis kArmDelay{3000};
    ~OfflineNoticeNotifier() override;

    // Starts the 3 s timer unless one is pending or the notice already shows.
    void armOfflineNotice();
    void clearOfflineNotice();

protected:
    bool build(Ref& ref) override;

private:
    Scheduler* m_scheduler = nullptr;
    TimerHandle m_timer;
};
inline const NotifierHolder<OfflineNoticeNotifier> offlineNoticeState{"offlineNotice"};

} // namespace ostrel
