// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include "account/account_session.h"
#include "shell/profile_snapshot.h"
#include "state/state_container.h"
#include "sync/sync_enums.h"

#include <QCoro/QCoroTask>

#include <exception>
#include <functional>
#include <memory>
#include <optional>

namespace ostrel {

class AppErrorReporter;
class Preferences;

struct StartupProfileSync {
    StartupProfileSyncStatus status = StartupProfileSyncStatus::idle;
    QString profileId;
    std::optional<QString> errorCode;

    friend bool operator==(const StartupProfileSync&, const StartupProfileSync&) = default;
};

// Where a profile's snapshot goes: the settings, the favourites and progress stores, the live
// group preferences and the requeue of legacy unsent writes. Each store sets its step when it
// exists; a step that is not set is passed over. The favourites and progress merges make the
// local list the given one, so they are only ever handed a whole list.
struct StartupProfileSyncSteps {
    // Fields with a setting change still waiting to be sent are left as they are.
    std::function<QCoro::Task<void>(ProfilePreferencesPatch)> applyPreferences;
    std::function<QCoro::Task<void>(QList<FavoriteRecord>)> mergeFavorites;
    std::function<QCoro::Task<void>(QList<WatchProgressRecord>)> mergeProgress;
    // Stored without queuing a sync change.
    std::function<QCoro::Task<void>(QHash<QString, QHash<QString, bool>>, QHash<QString, QStringList>)>
        storeLiveGroupPreferences;
    std::function<QCoro::Task<void>()> requeueLegacyWrites;
};
// The app's steps: the settings, the favourites and progress stores, the live group preferences.
StartupProfileSyncSteps buildStartupProfileSyncSteps(Ref& ref);
inline const ComputedHolder<StartupProfileSyncSteps> startupProfileSyncSteps{"startupProfileSyncSteps",
                                                                             buildStartupProfileSyncSteps};

inline const QString kUnknownStartupSyncError = QStringLiteral("unknown_startup_sync_error");
// The code of a run that had to leave a list out because the server gave only part of it.
inline const QString kIncompleteProfileListError = QStringLiteral("profile_list_incomplete");

// The start-up sync of the selected profile: brings its snapshot into the local stores once,
// and tells the start-up gate when local data may be used (ready, or failedUsable with a
// notice).
class StartupProfileSyncState : public Notifier<StartupProfileSync> {
public:
    StartupProfileSyncState();
    ~StartupProfileSyncState() override;

    // Unless forced, a profile already ready or failedUsable answers its state; calls during
    // a run of the same profile share its result.
    QCoro::Task<StartupProfileSync> runStartupProfileSync(ProfileSnapshot snapshot, bool force = false);
    // The selection fell back to a cached snapshot: usable, nothing merged.
    void markStartupProfileSyncUsable(const ProfileSnapshot& snapshot, std::exception_ptr error);
    // Idle with no profile; a run still going only answers its own callers.
    void resetStartupProfileSync();

    // One run and the callers waiting for it.
    struct Run;

protected:
    StartupProfileSync build(Ref& ref) override;

private:
    QCoro::Task<std::optional<QString>> runSteps(ProfileSnapshot snapshot, StartupProfileSyncSteps steps);
    void finish(const std::shared_ptr<Run>& run, const StartupProfileSync& result);

    StartupProfileSyncSteps m_steps;
    AppErrorReporter* m_reporter = nullptr;
    std::shared_ptr<Run> m_inFlight;
    std::shared_ptr<bool> m_alive;
};
inline const NotifierHolder<StartupProfileSyncState> startupProfileSyncState{"startupProfileSync"};

// What the start-up gate waits on: an account signed in, a profile chosen, and the start-up
// sync of that profile neither ready nor failedUsable.
bool isStartupProfileSyncPending(const std::optional<AccountSession>& session,
                                 const std::optional<AccountProfile>& profile, const StartupProfileSync& sync);
inline const ComputedHolder<bool> startupProfileSyncPending{
    "startupProfileSyncPending", [](Ref& ref) {
        return isStartupProfileSyncPending(ref.watch(accountSessionState), ref.watch(activeProfileState),
                                           ref.watch(startupProfileSyncState));
    }};

// The error code of a failed run: the error's text trimmed, or kUnknownStartupSyncError.
QString startupSyncErrorCode(const std::exception_ptr& error);

// "account.last_profile.<account id>" = the profile id.
void saveLastProfileForAccount(Preferences& preferences, const QString& accountId, const QString& profileId);

} // namespace ostrel
