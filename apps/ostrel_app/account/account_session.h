// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include "account/account_profile.h"
#include "account/api_client.h"
#include "clock/clock.h"
#include "state/state_container.h"

#include <QPointer>
#include <QString>

#ifndef Q_MOC_RUN
#include <QCoro/QCoroTask>
#endif

#include <exception>
#include <functional>
#include <memory>
#include <optional>

namespace ostrel {

class AccountService;
class Preferences;

// The signed-in user; its id is the account id of the sync scope.
struct AccountUser {
    QString id;
    std::optional<QString> email;
    bool emailVerified = false;
    Micros createdAt{0}; // UTC; the epoch when the server gave none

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

// True after the server ended the session without the user asking; the landing page then says
// "Your session has ended". A sign-in or a sign-out the user chose sets it false.
inline const ValueHolder<bool> sessionEndedFlag{"sessionEndedFlag", false};

// True while the start-up restore of the session runs; the start-up gate waits for it.
inline const ValueHolder<bool> accountSessionRestoring{"accountSessionRestoring", false};

// What the session state asks of the modules above the account, which the shell gives: the
// steps around a published sign-in, after a session the server ended, and after a reconnect.
class AccountSessionHooks {
public:
    virtual ~AccountSessionHooks() = default;
    // Before the session is published: the legal acceptance (not awaited), the guest sources
    // carried over, the sign-in counter and the start-up profile sync reset.
    virtual QCoro::Task<void> prepareSignedIn(AccountSession session, bool adoptGuestSources,
                                              bool bumpSignInCounter) = 0;
    // The server ended the session: playback sessions, the profile selection and its sync, the
    // source list and the onboarding go back to their signed-out state. Local data stays.
    virtual void resetAfterSessionEnded() = 0;
    // The server is back: the current profile is selected again online.
    virtual QCoro::Task<void> reselectProfileOnline() = 0;
    // Tells the server, in the background, that the account accepted the legal terms.
    virtual void startLegalAcceptance(QString userId) = 0;
    // The version of the legal terms accepted on this device, none when they are not.
    virtual std::optional<QString> acceptedLegalVersion() = 0;
    // A registration carried the version: the account need not be told again.
    virtual void noteLegalVersionReported(QString userId, QString version) = 0;
};
// None in a bare container: the session state then does only its own part.
inline const ComputedHolder<std::shared_ptr<AccountSessionHooks>> accountSessionHooksSource{
    "accountSessionHooks", [](Ref&) { return std::shared_ptr<AccountSessionHooks>(); }};

// The account session of the run, or none while signed out, with its offline holding: when the
// server stops answering the session is kept as an offline copy and the server is tried again
// on the re-check schedule until it answers. A result that arrives after the value changed
// (a sign-in, a sign-out, another restore) is dropped.
class AccountSessionNotifier : public Notifier<std::optional<AccountSession>> {
public:
    AccountSessionNotifier();
    ~AccountSessionNotifier() override;

    void setSession(std::optional<AccountSession> session);

    // The start of the run: the cached account at once when this device keeps the tokens, the
    // account and its bootstrap copy (and the server checked right after), else the restore
    // through a forced refresh. accountSessionRestoring is true meanwhile.
    QCoro::Task<void> restoreAtStart();

    // The signed-in account, online: the hooks' preparation, then the value.
    QCoro::Task<void> publishSignedInAccount(AccountSession session, bool adoptGuestSources = true,
                                             bool bumpSignInCounter = true);
    // E-mail sign-in and sign-up, then publishSignedInAccount. Sign-up sends the legal version
    // when the terms were accepted here, and notes it as reported for the new account.
    QCoro::Task<void> signInWithEmail(QString deviceName, QString email, QString password);
    QCoro::Task<void> signUpWithEmail(QString deviceName, QString email, QString password);

    // The server refused the session: signed out, "Your session has ended", local data kept.
    // Nothing while a sign-out runs.
    void resetAfterSignedOut();

    // Keeps the session as an offline copy and schedules a re-check; nothing without a session,
    // when it is already offline, or while a sign-out runs.
    void markSessionOffline();
    // Replaces a pending re-check by one after the next delay of the schedule.
    void scheduleOnlineRecheck();
    // Runs a pending re-check at once; nothing when none is pending.
    void recheckOnlineNow();
    // Tries the server again: online again when it answers, the next re-check while it is
    // away, signed out when it refuses the session.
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
    void change(std::optional<AccountSession> session);
    std::shared_ptr<AccountSessionHooks> hooks() const;
    void listenForEndedSessions();
    void scheduleReconnectAfterStart();
    QCoro::Task<void> reconnectSoon(quint64 changes);

    Scheduler* m_scheduler = nullptr;
    StateContainer* m_container = nullptr;
    Preferences* m_preferences = nullptr;
    QPointer<QObject> m_lifeline;
    std::shared_ptr<ApiClient> m_client;
    std::shared_ptr<AccountService> m_service;
    TimerHandle m_recheckTimer;
    TimerHandle m_startReconnect;
    RecheckBackoff m_backoff;
    bool m_reconnectInFlight = false;
    bool m_signingOut = false;
    // Counts every change of the value made here, so a late result can tell it is stale.
    quint64 m_changes = 0;
    std::function<void()> m_stopListening;
    std::shared_ptr<bool> m_alive;
};
inline const NotifierHolder<AccountSessionNotifier> accountSessionState{"accountSession"};

// The selected profile, or none; its id is the profile id of the sync scope.
inline const ValueHolder<std::optional<AccountProfile>> activeProfileState{"activeProfile", std::nullopt};

// An account is signed in and a profile selected.
// The session holds a signed-in user.
inline const ComputedHolder<bool> signedInState{"signedInState",
                                                [](Ref& ref) { return ref.watch(accountSessionState).has_value(); }};
inline const ComputedHolder<bool> sessionHasProfile{"sessionHasProfile", [](Ref& ref) {
                                                        return ref.watch(signedInState) &&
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
inline const NotifierHolder<OfflineNoticeNotifier> homeFeedSlowFlag{"homeFeedSlowFlag"};

} // namespace ostrel
