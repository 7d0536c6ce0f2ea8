// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

// The add-on account's sign-in and add-on list against a local server, and the words the import
// form shows for each way they fail.

#include "sources/stremio/stremio_account.h"

#include "core/ostrel_l10n.h"
#include "http/http_client.h"
#include "sources/user_error_text.h"
#include "support/fake_http_server.h"
#include "support/wait_for.h"

#include <gtest/gtest.h>

using namespace ostrel;

namespace {

std::shared_ptr<StremioAccountClient> clientAt(const QString& base)
{
    auto client = std::make_shared<StremioAccountClient>();
    client->http = std::make_shared<HttpClient>();
    client->baseAddress = base;
    return client;
}

// The form's words for what the task threw, or "" when it succeeded.
template <typename T> QString wordsOf(QCoro::Task<T> task, const OstrelL10n& l10n)
{
    try {
        test::waitFor(std::move(task));
    } catch (...) {
        return userErrorText(l10n, std::current_exception()).text;
    }
    return {};
}

// Signs in, then reads the add-ons: what the import form does before it lists them.
QCoro::Task<int> signInAndList(std::shared_ptr<StremioAccountClient> account)
{
    const QString key = co_await stremioLogin(account, QStringLiteral("a@b.c"), QStringLiteral("pw"));
    co_return int((co_await fetchStremioAddonCollection(account, key)).size());
}

TEST(StremioAccount, SignInAndTheAddonListFailWithTheWordsOfTheirAnswer)
{
    const QString refused = QStringLiteral("Stremio didn't accept this email or password.");
    const QString busy = QStringLiteral("The server can't handle this request right now.");
    const QString unreachable = QStringLiteral("We couldn't reach the server. Check your connection.");
    struct Case {
        const char* name;
        QByteArray login;
        int loginStatus;
        QByteArray list;
        int listStatus;
        QString words;
    };
    const QByteArray signedIn = R"({"result":{"authKey":"k1"}})";
    const QByteArray oneAddon =
        R"({"result":{"addons":[{"transportUrl":"http://127.0.0.1:1/manifest.json","manifest":{"name":"A"}}]}})";
    const std::vector<Case> cases = {
        {"signed in and listed", signedIn, 200, oneAddon, 200, QString()},
        // An address that is not the service answers 404: the sign-in is refused, never "went wrong".
        {"not the service", "<html>Not found</html>", 404, oneAddon, 200, refused},
        {"wrong password", R"({"error":"USER_NOT_FOUND"})", 200, oneAddon, 200, refused},
        {"no key", R"({"result":{}})", 200, oneAddon, 200, refused},
        {"service down", "", 503, oneAddon, 200, busy},
        {"list refused", signedIn, 200, "", 500, busy},
        {"list with an error", signedIn, 200, R"({"error":"expired"})", 200, QStringLiteral("Something went wrong.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::FakeHttpServer server;
        server.route("POST", QStringLiteral("/api/login"), test::FakeResponse::json(c.login, c.loginStatus));
        server.route("POST", QStringLiteral("/api/addonCollectionGet"), test::FakeResponse::json(c.list, c.listStatus));
        const auto client = clientAt(QString::fromLatin1(server.origin()));
        EXPECT_EQ(wordsOf(signInAndList(client), EnglishStrings::instance()), c.words);
    }

    // Nothing listens at the address.
    const auto nowhere = clientAt(test::FakeHttpServer::closedPortUrl().toString(QUrl::RemovePath));
    EXPECT_EQ(wordsOf(stremioLogin(nowhere, QStringLiteral("a@b.c"), QStringLiteral("pw")), EnglishStrings::instance()),
              unreachable);
    EXPECT_EQ(wordsOf(stremioLogin(nowhere, QStringLiteral("a@b.c"), QStringLiteral("pw")), FrenchStrings::instance()),
              QStringLiteral("Impossible de joindre le serveur. Vérifie ta connexion."));
}

} // namespace
