// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

// The account tests' set-up of one installation of the app against the local account server:
// the server's quick options, the app's client of it over a preferences file and a keychain,
// and the services a container runs with.

#include "account/api_client.h"
#include "core/app_services.h"

#include "account_server.h"

#include <QString>

#include <memory>

namespace ostrel {
class AppErrorReporter;
class Clock;
class Preferences;
class Scheduler;
class SecureStore;
} // namespace ostrel

namespace ostrel::test {

// Quick password hashing, and the scripted answers of "/_test/knobs".
tools::AccountServerOptions accountServerTestOptions();

// The client of the makers' server at `base`, its session kept in the keychain (with the
// preferences file's fallback), and the app's services around it.
struct AccountTestClient {
    AccountTestClient(Preferences& preferences, std::shared_ptr<SecureStore> keychain, AppErrorReporter& reporter,
                      const QString& base, Clock& clock, Scheduler& scheduler);

    std::shared_ptr<HttpClient> http;
    std::shared_ptr<ApiClient> client;
    std::unique_ptr<AppServices> services;
};

// A profile the signed-in account makes on the server; its id.
QString createServerProfile(ApiClient& client, const QString& name, const QString& pin = {},
                            const QString& avatar = {});

} // namespace ostrel::test
