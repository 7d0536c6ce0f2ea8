// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "account_test_client.h"

#include "account/session_sources.h"
#include "http/http_client.h"

#include "support/wait_for.h"

#include <QJsonObject>

namespace ostrel::test {

// Builds what an account test needs to talk to the local account server. The options go to the
// server. AccountTestClient wires one HttpClient, clock and scheduler into both the API client and
// the AppServices bundle, so the two share connections and time. createServerProfile then posts
// through such a client and needs a signed-in session first.
tools::AccountServerOptions accountServerTestOptions()
{
    tools::AccountServerOptions options;
    options.passwordIterations = 1000;
    options.testKnobs = true;
    return options;
}

AccountTestClient::AccountTestClient(Preferences& preferences, std::shared_ptr<SecureStore> keychain,
                                     AppErrorReporter& reporter, const QString& base, Clock& clock,
                                     Scheduler& scheduler)
    : http(std::make_shared<HttpClient>(clock, scheduler))
{
    ApiClientOptions options;
    options.httpClient = http;
    // The keychain is passed on here before the AppServices initialiser moves it away, so this
    // call has to stay first.
    options.sessionStore = initSessionStore(keychain, reporter, &preferences);
    options.baseAddress = base;
    options.clock = &clock;
    client = initApiClient(reporter, std::move(options));
    services = std::make_unique<AppServices>(
        AppServices{preferences, clock, scheduler, reporter, http, std::move(keychain), client, nullptr});
}

QString createServerProfile(ApiClient& client, const QString& name, const QString& pin, const QString& avatar)
{
    QJsonObject body{{QStringLiteral("name"), name}};
    if (!pin.isEmpty())
        body.insert(QStringLiteral("pin"), pin);
    // An empty pin or avatar leaves its key out of the body instead of sending "".
    if (!avatar.isEmpty())
        body.insert(QStringLiteral("avatar_key"), avatar);
    return test::waitFor(client.apiSendJson(QStringLiteral("/v1/me/profiles"), true, body))
        .value(QStringLiteral("id"))
        .toString();
}

} // namespace ostrel::test
