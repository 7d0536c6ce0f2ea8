// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include "account/api_client.h"
#include "account/api_client_sources.h"
#include "account/session_refresh.h"
#include "account/session_store.h"
#include "core/app_language.h"
#include "state/state_container.h"

#include <QPointer>

#include <memory>

namespace ostrel {

class Preferences;
class SecureStore;

// A session store over the given secure store, reporting its failures to the reporter; where the
// keychain refuses, the session is kept in `fallback` (the run's private preferences file), or
// for the run only without one.
std::shared_ptr<SessionStore> initSessionStore(std::shared_ptr<SecureStore> secureStore, AppErrorReporter& reporter,
                                               Preferences* fallback = nullptr);

struct ApiClientOptions {
    // None: a new HTTP client on the system clock and scheduler.
    std::shared_ptr<HttpClient> httpClient;
    // None: initSessionStore() over the system keychain.
    std::shared_ptr<SessionStore> sessionStore;
    // None of them: a plain client.
    ApiHeaderSources headers;
    // Empty: the makers' server of this build.
    QString baseAddress;
    Clock* clock = nullptr;
    std::chrono::milliseconds requestDeadline = ApiClient::kDefaultRequestDeadline;
};

// The client with no session in memory, no refresh running and the back-off at rest; the
// session's failures go to `reporter`, which must outlive it. With no options: a plain client
// (its own HTTP client and session store, no header sources).
std::unique_ptr<ApiClient> initApiClient(AppErrorReporter& reporter, ApiClientOptions options = {});

// The header sources of the app's client: the user agent, the UI language (the given app
// language, which the root keeps; the platform's language when there is none) and the
// in-memory device id.
ApiHeaderSources appApiHeaderSources(QPointer<const AppLanguage> language);

// The app's client of the makers' server: the run's one (AppServices::serverClient), so its
// session state lasts the run.
inline const ComputedHolder<std::shared_ptr<ApiClient>> apiClientSource{
    "apiClient", [](Ref& ref) { return appServicesOf(ref).serverClient; }};

// The app's one session store, the client's, shared with the account service.
inline const ComputedHolder<std::shared_ptr<SessionStore>> sessionStoreSource{
    "sessionStore", [](Ref& ref) { return accountSession(*ref.watch(apiClientSource)).sharedSessionStore(); }};

} // namespace ostrel
