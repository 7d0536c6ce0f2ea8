// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "sync_engine/tests/sync_installation.h"

#include "account/account_scope.h"
#include "account/account_session.h"
#include "account/session_refresh.h"
#include "account/session_sources.h"
#include "account/user_data_stores.h"
#include "guide/guide_store.h"
#include "guide/guide_store_state.h"
#include "http/http_client.h"
#include "sources/source_records_store.h"
#include "sources/source_secret_keeper.h"
#include "sources/source_state.h"
#include "sync_engine/sync_engine_state.h"
#include "titles_state/metadata_holders.h"

#include <QDir>
#include <QJsonObject>

namespace ostrel {

// Builds one installation's service stack over a folder and points a state container at it. The
// constructor makes the HTTP client, the API client and the service bundle in that order, then the
// container, whose overrides replace the paths, stores and clients that would otherwise be shared.
// The session store and the source secrets use the same keychain, and one HTTP client serves both
// the API client and the services. Choosing a profile goes through that API client first and
// changes the container's state afterwards.
std::vector<Override> syncInstallationOverrides(const QString& folder, std::shared_ptr<SecureStore> keychain,
                                                AppErrorReporter& reporter, Clock& clock)
{
    std::vector<Override> overrides = appSyncOverrides();
    // The source list of the signed-in account, as the app's shell scopes it.
    overrides.push_back(sourceStoreScopeSource.overrideWith([](Ref& ref) {
        SourceStoreScope scope = defaultSourceStoreScope();
        // The id is read again at each call, so a scope built before sign-in sees the account that
        // signs in later. The lambda holds a bare pointer and must not be called once the
        // container is gone.
        StateContainer* container = &ref.container();
        scope.accountId = [container]() { return container->read(signedInAccountId); };
        return scope;
    }));
    overrides.push_back(sourceSecretKeeperSource.overrideWith(
        [keychain](Ref&) { return std::make_shared<SourceSecretKeeper>(keychain); }));
    overrides.push_back(userDataDatabasePath.overrideWithValue(folder + QStringLiteral("/ostrel_sync.db")));
    overrides.push_back(syncQueueDatabasePath.overrideWithValue(folder + QStringLiteral("/ostrel_sync_v2.db")));
    overrides.push_back(tmdbClientHolder.overrideWithValue(std::shared_ptr<TmdbClient>()));
    // The callback captures addresses, not copies, so the reporter and clock must outlive every
    // container built with these overrides.
    overrides.push_back(guideMetaReaderState.overrideWith([reporter = &reporter, clock = &clock](Ref&) {
        return std::make_shared<GuideStore>(
            GuideStore::Options{.http = {}, .reporter = reporter, .clock = clock, .supportDirectory = {}});
    }));
    return overrides;
}

SyncInstallation::SyncInstallation(const QString& folder, const QString& base, AppErrorReporter& errors)
    : reporter(errors)
    , preferences(folder + QStringLiteral("/preferences.json"), Scheduler::system(), Clock::system())
{
    QDir().mkpath(folder);
    auto http = std::make_shared<HttpClient>(Clock::system(), Scheduler::system());
    ApiClientOptions options;
    options.httpClient = http;
    options.sessionStore = initSessionStore(keychain, reporter, &preferences);
    options.baseAddress = base;
    client = initApiClient(reporter, std::move(options));
    // The container is built from this bundle, so the bundle comes first. Members are destroyed in
    // reverse order of declaration, which ends the container before the services, client and
    // preferences it uses.
    services = std::make_unique<AppServices>(
        AppServices{preferences, Clock::system(), Scheduler::system(), reporter, http, keychain, client, nullptr});
    container = std::make_unique<StateContainer>(Scheduler::system(),
                                                 syncInstallationOverrides(folder, keychain, reporter, Clock::system()),
                                                 FailureObserver{}, ContainerServices::of(*services));
}

QCoro::Task<void> SyncInstallation::chooseProfile(QString profileId, QString name)
{
    // The request is awaited before any local change, so an exception from it leaves the active
    // profile as it was. The body is {"pin": null}.
    co_await client->apiSendJson(QStringLiteral("/v1/me/profiles/") + profileId + QStringLiteral("/select"), true,
                                 QJsonObject{{QStringLiteral("pin"), QJsonValue()}});
    AccountProfile profile;
    profile.id = profileId;
    profile.name = name;
    container->notifier(activeProfileState).setState(profile);
}

} // namespace ostrel
