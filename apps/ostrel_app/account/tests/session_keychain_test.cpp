// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

// Runs only through tests/support/keychain_session.sh, which picks the cases by GTEST_FILTER:
// KeychainRestart.* twice against one unlocked gnome-keyring (OSTREL_SESSION_PHASE=write, then
// read, in two processes), NoKeychain.* without a session bus and without a Secret Service.
#include "account/secure_session_store.h"
#include "account/session_refresh.h"
#include "account/session_sources.h"
#include "secure_store/keychain_secure_store.h"

#include "session_test_support.h"
#include "support/wait_for.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>

using namespace ostrel;
using namespace ostrel::test;
using namespace std::chrono_literals;

namespace {

// Both phases of the restart test compile in these same values, so the reading process can compare
// what it restores with what another process wrote. The expiry ends in 123456 microseconds, so a
// store that kept only whole seconds or milliseconds would fail the comparison.
const SessionTokens kTokens{QStringLiteral("fake-secret-keychain-access-7f3a"),
                            QStringLiteral("fake-secret-keychain-refresh-91c2"), QStringLiteral("Bearer"),
                            Micros(4'102'444'800'123'456)}; // 2100-01-01: not expired on the real clock

// Files under the private HOME of the run that hold a token as plain bytes.
QStringList filesHoldingTokens()
{
    QStringList found;
    // QDir::Hidden matters here: without it the walk would leave out dot files and would not enter
    // dot directories, where settings and caches usually live under HOME.
    QDirIterator files(QDir::homePath(), QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot,
                       QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile file(files.next());
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QByteArray bytes = file.readAll();
        // The search is for raw bytes, so the file format does not matter. The shared prefix also
        // catches a fake token other than the two in kTokens.
        if (bytes.contains(kTokens.accessToken.toUtf8()) || bytes.contains(kTokens.refreshToken.toUtf8()) ||
            bytes.contains(kFakeTokenPrefix))
            found << file.fileName();
    }
    return found;
}

// The store comes in by value and is moved into the options, while the caller keeps its own shared
// pointer to ask the same store questions later. No clock is set, so the expiry in kTokens has to
// lie in the real future.
std::unique_ptr<ApiClient> clientOver(SessionWitness& witness, std::shared_ptr<SessionStore> store, const QString& base)
{
    ApiClientOptions options;
    options.sessionStore = std::move(store);
    options.baseAddress = base;
    return initApiClient(witness.reporter(), std::move(options));
}

TEST(KeychainRestart, TokensSurviveARestart)
{
    // An unset variable reads as empty, and the test is then skipped instead of failing. A value
    // other than write or read stops at the ASSERT_EQ in the else branch.
    const QByteArray phase = qgetenv("OSTREL_SESSION_PHASE");
    if (phase.isEmpty())
        GTEST_SKIP() << "runs in two processes with OSTREL_SESSION_PHASE=write, then read";
    SessionWitness witness;
    auto store = std::make_shared<SecureSessionStore>(std::make_shared<KeychainSecureStore>(), witness.reporter());
    FakeHttpServer server;
    std::unique_ptr<ApiClient> client = clientOver(witness, store, QString::fromLatin1(server.origin()));

    if (phase == "write") {
        test::waitFor(adoptSession(client.get(), kTokens), 30s);
        // A copy in memory would mean that the keychain did not take the tokens. They would then
        // be gone when this process ends, and the read phase would have nothing to restore.
        EXPECT_FALSE(store->holdsMemoryCopy());
        EXPECT_TRUE(witness.reports().empty());
    } else {
        ASSERT_EQ(phase, "read");
        const std::optional<SessionTokens> restored = test::waitFor(currentSession(client.get()), 30s);
        ASSERT_TRUE(restored.has_value());
        EXPECT_TRUE(*restored == kTokens);
        // The route answers 200 only for the exact restored access token, so the call below proves
        // that the client sends what it read from the keychain and does not merely hold it.
        server.route("GET", "/v1/me/bootstrap", [](const RecordedRequest& request) {
            const bool ok = request.header("Authorization") == "Bearer " + kTokens.accessToken.toUtf8();
            return FakeResponse::json(ok ? R"({"ok":true})" : "{}", ok ? 200 : 401);
        });
        EXPECT_EQ(test::waitFor(client->getJson(QStringLiteral("/v1/me/bootstrap"), true)).value("ok"), true);
        // The scan has to come before forgetSession: at this point the session is still stored, so
        // a plain copy on disk would still be there to find.
        EXPECT_EQ(filesHoldingTokens(), QStringList()) << "a token was written in the clear";
        test::waitFor(forgetSession(client.get()), 30s);
        // This asks the store and not the client, so an emptied client cache alone would not pass.
        EXPECT_EQ(test::waitFor(store->readStoredSession(), 30s), std::nullopt);
    }
    witness.expectNoSecret({kTokens.accessToken, kTokens.refreshToken});
}

TEST(NoKeychain, TokensStayInMemoryForTheRunOnly)
{
    SessionWitness witness;
    auto store = std::make_shared<SecureSessionStore>(std::make_shared<KeychainSecureStore>(Scheduler::system(), 3s),
                                                      witness.reporter());
    // No server runs in this test: adopting and reading a session need no request, so the address
    // only has to be well formed.
    std::unique_ptr<ApiClient> client = clientOver(witness, store, QStringLiteral("http://127.0.0.1:1"));

    test::waitFor(adoptSession(client.get(), kTokens), 30s);
    EXPECT_TRUE(store->holdsMemoryCopy());
    EXPECT_TRUE(witness.reportedOperations().contains("secure_storage_write_session"));
    EXPECT_TRUE(test::waitFor(store->readStoredSession(), 30s) == kTokens);

    // The next run starts signed out.
    auto nextRun = std::make_shared<SecureSessionStore>(std::make_shared<KeychainSecureStore>(Scheduler::system(), 3s),
                                                        witness.reporter());
    std::unique_ptr<ApiClient> nextClient = clientOver(witness, nextRun, QStringLiteral("http://127.0.0.1:1"));
    EXPECT_EQ(test::waitFor(currentSession(nextClient.get()), 30s), std::nullopt);

    EXPECT_EQ(filesHoldingTokens(), QStringList()) << "a token was written in the clear";
    witness.expectNoSecret({kTokens.accessToken, kTokens.refreshToken});
}

} // namespace
