// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "account_server.h"

#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <QEventLoop>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QRegularExpression>
#include <QTimer>

#include <memory>

using namespace ostrel;

namespace {

// One HTTP answer as the tests compare it. When no response arrived, status stays 0, since the
// missing attribute converts to 0. A 4xx or 5xx answer sets error as well, and its body is still
// kept.
struct Answer {
    int status = 0;
    QByteArray body;
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
    // A body that is broken JSON or not an object gives an empty object, so chained lookups end in
    // empty strings instead of failing.
    QJsonObject json() const { return QJsonDocument::fromJson(body).object(); }
    // Reads error.code from the body. A success has no such member and gives an empty string,
    // which is why test tables list "" beside 200 and 201.
    QString code() const { return json().value("error").toObject().value("code").toString(); }
};

// Talks to the server over its socket, as the app does.
class Client {
public:
    explicit Client(QString origin)
        : m_origin(std::move(origin))
    {
    }
    // While this is empty no Authorization header goes out. Clearing it is how the tests sign a
    // client out on its own side.
    QString token;
    // Goes out as a header with each request. Set it before signUp when a test plays a second
    // device, because the session is opened under the id sent then.
    QString device = QStringLiteral("device-a");

    // Sends one request and blocks in a local event loop until the reply finishes or the time runs
    // out. Other events, among them those of an open stream, keep being delivered meanwhile, so a
    // caller inside a signal handler has to expect re-entry.
    Answer send(const QByteArray& method, const QString& path, const QJsonObject& body = {}, bool withBody = true)
    {
        QNetworkRequest request{QUrl(m_origin + path)};
        if (!token.isEmpty())
            request.setRawHeader("Authorization", "Bearer " + token.toUtf8());
        request.setRawHeader("X-Ostrel-Device-Id", device.toUtf8());
        // A GET carries no body. For other methods an empty object still becomes the two bytes
        // "{}", so a POST without fields is sent as JSON; only withBody = false leaves the body
        // out, as the DELETE of a profile does.
        const QByteArray bytes =
            withBody && method != "GET" ? QJsonDocument(body).toJson(QJsonDocument::Compact) : QByteArray();
        if (!bytes.isEmpty())
            request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
        // sendCustomRequest takes the verb as bytes, which lets one path serve GET, POST, PATCH
        // and DELETE. The caller owns the reply, and the unique_ptr frees it once the answer has
        // been copied out.
        std::unique_ptr<QNetworkReply> reply(m_manager.sendCustomRequest(request, method, bytes));
        QEventLoop loop;
        QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
        // Keeps a silent server from hanging the test run. The loop is the timer's context object,
        // so a timer still pending when send returns is dropped with the loop and cannot quit a
        // later one.
        QTimer::singleShot(10000, &loop, &QEventLoop::quit);
        loop.exec();
        return {reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), reply->readAll(), reply->error()};
    }
    Answer get(const QString& path) { return send("GET", path); }
    Answer post(const QString& path, const QJsonObject& body = {}) { return send("POST", path, body); }

    // Signs up (or in) and keeps the access token.
    QJsonObject signUp(const QString& email, const QString& password = QStringLiteral("long enough"))
    {
        // Register names the device in its body, while the login below relies on the header alone.
        // An address already taken answers 409 and turns into a login, so the same helper opens a
        // second session for an existing account.
        Answer answer = post("/v1/auth/register", {{"email", email}, {"password", password}, {"device_id", device}});
        if (answer.status == 409)
            answer = post("/v1/auth/login", {{"email", email}, {"password", password}});
        // If both attempts were refused this stores an empty token, and the requests after it go
        // out unauthenticated.
        token = answer.json().value("tokens").toObject().value("access_token").toString();
        return answer.json();
    }
    // Returns the new profile's id, or an empty string when the server refuses. The pin member is
    // left out altogether for a profile without one, rather than sent empty.
    QString createProfile(const QString& name, const QString& pin = {})
    {
        QJsonObject body{{"name", name}};
        if (!pin.isEmpty())
            body.insert("pin", pin);
        return post("/v1/me/profiles", body).json().value("id").toString();
    }

private:
    QString m_origin;
    QNetworkAccessManager m_manager;
};

// The database path keeps its ":memory:" default and the port its 0, so fixtures running side by
// side share neither data nor address. 1000 rounds instead of 120000 keep the many sign-ups quick.
tools::AccountServerOptions testOptions()
{
    tools::AccountServerOptions options;
    options.passwordIterations = 1000;
    options.testKnobs = true;
    return options;
}

// A server, one client pointed at it and the lines the server logged. The log callback holds this
// object's address, so a Fixture has to stay where it was built.
struct Fixture {
    explicit Fixture(tools::AccountServerOptions options = testOptions())
        : server(options)
        , client(server.origin())
    {
        // Set in the constructor body because the callback appends to log, the last member to be
        // built. Mailed codes then reach the test instead of standard error.
        server.setLog([this](const QString& line) { log.append(line); });
    }
    // Looks at the newest log line only, so call it right after the request that mails a code. A
    // last line of "... code is 012345" gives "012345"; the code stays text so that leading zeros
    // survive. A line without a code gives an empty string.
    QString lastCode() const
    {
        static const QRegularExpression code(QStringLiteral("code is (\\d{6})"));
        return log.isEmpty() ? QString() : code.match(log.last()).captured(1);
    }
    // Has to stay above client: members are built in declaration order, and client is given the
    // server's origin.
    tools::AccountServer server;
    Client client;
    QStringList log;
};

// Follows one account from registration through failed and good sign-ins to a refreshed session,
// checking the error code beside each status.
TEST(AccountServer, SignsUpSignsInAndRefreshesWithErrorCodes)
{
    Fixture f;
    struct Case {
        const char* path;
        QJsonObject body;
        int status;
        const char* code;
    };
    const QList<Case> cases{
        {"/v1/auth/register", {{"email", "ana@example.test"}, {"password", "long enough"}}, 201, ""},
        {"/v1/auth/register", {{"email", "Ana@Example.test"}, {"password", "long enough"}}, 409, "CONFLICT"},
        {"/v1/auth/register", {{"email", "bo@example.test"}, {"password", "short"}}, 400, "VALIDATION_ERROR"},
        {"/v1/auth/register", {{"email", "not an address"}, {"password", "long enough"}}, 400, "VALIDATION_ERROR"},
        {"/v1/auth/login", {{"email", "ana@example.test"}, {"password", "wrong one!"}}, 401, "UNAUTHENTICATED"},
        {"/v1/auth/login", {{"email", "nobody@example.test"}, {"password", "long enough"}}, 401, "UNAUTHENTICATED"},
        {"/v1/auth/login", {{"email", " ANA@example.test "}, {"password", "long enough"}}, 200, ""},
        {"/v1/auth/refresh", {{"refresh_token", "made-up"}}, 401, "UNAUTHENTICATED"},
    };
    for (const Case& c : cases) {
        // Names the failing entry, since all of them share the expectations below.
        SCOPED_TRACE(std::string(c.path) + " " + QJsonDocument(c.body).toJson().toStdString());
        const Answer answer = f.client.post(c.path, c.body);
        EXPECT_EQ(answer.status, c.status);
        EXPECT_EQ(answer.code(), QString::fromLatin1(c.code));
    }

    // The account exists by now, so this registers, gets 409 and signs in with the default
    // password, which is the one used in the table.
    const QJsonObject signedIn = f.client.signUp("ana@example.test");
    const QJsonObject tokens = signedIn.value("tokens").toObject();
    EXPECT_EQ(tokens.value("token_type").toString(), "Bearer");
    // 900 is the default of accessTokenSeconds, which testOptions leaves alone.
    EXPECT_EQ(tokens.value("expires_in").toInt(), 900);
    EXPECT_EQ(signedIn.value("user").toObject().value("email").toString(), "ana@example.test");
    EXPECT_EQ(f.client.get("/v1/me/bootstrap").status, 200);

    // A refresh spends its token: the pair it replaces works no more.
    const QString refresh = tokens.value("refresh_token").toString();
    // The client still holds the access token from the sign-in, so the next request shows that the
    // refresh ended that token too, long before its 900 seconds were over.
    const Answer renewed = f.client.post("/v1/auth/refresh", {{"refresh_token", refresh}});
    ASSERT_EQ(renewed.status, 200);
    EXPECT_EQ(f.client.get("/v1/me/bootstrap").status, 401);
    // Sending the spent refresh token a second time is refused, so a client has to store the new
    // pair before it drops the old one.
    EXPECT_EQ(f.client.post("/v1/auth/refresh", {{"refresh_token", refresh}}).status, 401);
    // From here the client uses the renewed pair, and the account behind it is still the same one.
    f.client.token = renewed.json().value("tokens").toObject().value("access_token").toString();
    EXPECT_EQ(f.client.get("/v1/me/bootstrap").json().value("user").toObject().value("email").toString(),
              "ana@example.test");

    f.client.token.clear();
    EXPECT_EQ(f.client.get("/v1/me/bootstrap").code(), "UNAUTHENTICATED");
}

// Shows that an access token's lifetime is checked on use and that the refresh token does not
// expire along with it.
TEST(AccountServer, ExpiredAccessTokensAreRefusedUntilRefreshed)
{
    tools::AccountServerOptions options = testOptions();
    // The command line raises its value to at least 1, so a negative lifetime can be set only
    // through the options. It spares the test from waiting for a token to run out.
    options.accessTokenSeconds = -1; // born expired
    Fixture f(options);
    const QJsonObject signedIn = f.client.signUp("cy@example.test");
    EXPECT_EQ(f.client.get("/v1/me/bootstrap").code(), "UNAUTHENTICATED");
    // The expired access token still goes out in the Authorization header here. The refresh is
    // judged by the token in its body and succeeds all the same.
    EXPECT_EQ(
        f.client
            .post("/v1/auth/refresh", {{"refresh_token", signedIn.value("tokens").toObject().value("refresh_token")}})
            .status,
        200);
}

// Writes a real database file, closes the server and searches the raw bytes for the secrets it was
// given.
TEST(AccountServer, KeepsNoPasswordOrTokenInTheClearInItsFile)
{
    test::TempDir dir;
    tools::AccountServerOptions options = testOptions();
    options.databasePath = dir.file("accounts.db");
    QString access;
    QString refresh;
    {
        // The inner scope ends the server before its file is read, so the scan sees what remains
        // on disk after a shutdown. The two tokens are copied out because they are needed
        // afterwards.
        Fixture f(options);
        const QJsonObject tokens =
            f.client.signUp("di@example.test", "correct horse battery").value("tokens").toObject();
        access = tokens.value("access_token").toString();
        refresh = tokens.value("refresh_token").toString();
        f.client.createProfile("Di", "4821");
    }
    QByteArray stored;
    // SQLite in write-ahead mode can keep recent pages in the "-wal" file beside the database, so
    // both are searched. One that does not exist is skipped.
    for (const QString& name : {QStringLiteral("accounts.db"), QStringLiteral("accounts.db-wal")}) {
        QFile file(dir.file(name));
        if (file.open(QIODevice::ReadOnly))
            stored += file.readAll();
    }
    // The control for the checks below: the address is expected in plain text. Without it an empty
    // or unread file would pass, as it contains no secret either.
    ASSERT_TRUE(stored.contains("di@example.test"));
    for (const QString& secret : {QStringLiteral("correct horse battery"), access, refresh})
        EXPECT_FALSE(stored.contains(secret.toUtf8())) << secret.toStdString();

    // The file outlives the server: the account signs in again.
    Fixture again(options);
    // Signs in directly and not through signUp, which would register the account afresh if the
    // file had lost it and so hide the loss.
    EXPECT_EQ(again.client.post("/v1/auth/login", {{"email", "di@example.test"}, {"password", "correct horse battery"}})
                  .status,
              200);
}

// Takes three codes through the device sign-in: one approved by command and then spent, one
// denied, and one approved on the web page.
TEST(AccountServer, DeviceCodesAreApprovedDeniedOrSpentOnce)
{
    Fixture f;
    f.client.signUp("ed@example.test");
    // Plays the device that is not signed in: it has no token, and both init and poll work without
    // one.
    Client tv(f.server.origin());
    const auto start = [&] {
        const QJsonObject init =
            tv.post("/v1/auth/device/init", {{"device_id", "tv-1"}, {"device_name", "Living room"}}).json();
        EXPECT_FALSE(init.value("user_code").toString().isEmpty());
        // The 5 seconds are devicePollSeconds at its default, and they are also the pace that the
        // polls below are held to.
        EXPECT_EQ(init.value("interval").toInt(), 5);
        EXPECT_TRUE(init.value("verification_uri_complete").toString().endsWith(init.value("user_code").toString()));
        return init;
    };
    // Returns the body alone, because the state of a code is told by its status member.
    const auto poll = [&](const QJsonObject& init) {
        return tv.post("/v1/auth/device/poll", {{"device_code", init.value("device_code")}}).json();
    };

    const QJsonObject first = start();
    EXPECT_EQ(poll(first).value("status").toString(), "authorization_pending");
    EXPECT_EQ(poll(first).value("status").toString(), "slow_down"); // polled again at once
    // Approving for an unknown account returns false and leaves the code open, which is why the
    // next line can still approve it.
    EXPECT_FALSE(f.server.approveDevice(first.value("user_code").toString(), "nobody@example.test"));
    EXPECT_EQ(f.server.runCommand("approve " + first.value("user_code").toString() + " ed@example.test"), "approved");
    // This poll also comes well within the 5 seconds, yet it is not told to slow down: a decision
    // already made goes out at once.
    const QJsonObject approved = poll(first);
    EXPECT_EQ(approved.value("status").toString(), "approved");
    EXPECT_FALSE(approved.value("tokens").toObject().value("access_token").toString().isEmpty());
    EXPECT_EQ(approved.value("user").toObject().value("email").toString(), "ed@example.test");
    // The approved answer handed over the tokens and used up the code, so a device that loses that
    // answer has to start again with a new code.
    EXPECT_EQ(poll(first).value("status").toString(), "expired_token");

    const QJsonObject second = start();
    EXPECT_EQ(f.server.runCommand("deny " + second.value("user_code").toString()), "denied");
    EXPECT_EQ(poll(second).value("status").toString(), "access_denied");

    // The page a person approves on checks the account's password.
    const QJsonObject third = start();
    QNetworkAccessManager manager;
    // Posts the form as a browser would, url-encoded, which Client cannot do because it sends
    // JSON. "%40" stands for the @ sign and "+" for a space, so "long+enough" reaches the server
    // as "long enough".
    const auto submit = [&](const QByteArray& password) {
        QNetworkRequest request{QUrl(f.server.origin() + "/device")};
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/x-www-form-urlencoded"));
        std::unique_ptr<QNetworkReply> reply(
            manager.post(request, "user_code=" + third.value("user_code").toString().toUtf8() +
                                      "&email=ed%40example.test&password=" + password));
        QEventLoop loop;
        QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
        loop.exec();
        return reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    };
    // A wrong password changes nothing: the code stays pending and can still be approved with the
    // right one.
    EXPECT_EQ(submit("wrong"), 403);
    EXPECT_EQ(poll(third).value("status").toString(), "authorization_pending");
    EXPECT_EQ(submit("long+enough"), 200);
    EXPECT_EQ(poll(third).value("status").toString(), "approved");
}

// Reads the mailed codes from the log and uses them to confirm an address and to reset a password,
// with the failures a code can meet.
TEST(AccountServer, PasswordResetAndEmailCodesGoToTheLog)
{
    Fixture f;
    f.client.signUp("fa@example.test");
    // Taken straight after signing up, while the verification mail is still the newest line in the
    // log.
    const QString verification = f.lastCode();
    // Stops here when no code was logged, since an empty one would make the following steps fail
    // for a misleading reason.
    ASSERT_EQ(verification.size(), 6);
    const QJsonObject verified =
        f.client.post("/v1/auth/email-verification/confirm", {{"email", "fa@example.test"}, {"code", verification}})
            .json();
    EXPECT_TRUE(verified.value("email_verified").toBool());

    // Unknown accounts get the same answer and no mail.
    const qsizetype mails = f.log.size();
    // The answer gives away nothing about which addresses have an account; the only difference is
    // the unchanged number of log lines.
    EXPECT_EQ(f.client.post("/v1/auth/password/forgot", {{"email", "ghost@example.test"}}).status, 200);
    EXPECT_EQ(f.log.size(), mails);
    EXPECT_EQ(f.client.post("/v1/auth/password/forgot", {{"email", "fa@example.test"}}).status, 200);
    const QString code = f.lastCode();
    // Has to differ from the real code. With 482913 it is "000000"; should the real code be
    // 000000, it is "111111".
    const QString wrong = code == u"000000" ? QStringLiteral("111111") : QStringLiteral("000000");
    const auto reset = [&](const QString& c, const char* password = "brand new pass") {
        return f.client.post("/v1/auth/password/reset",
                             {{"email", "fa@example.test"}, {"code", c}, {"new_password", password}});
    };
    // The new password is checked before the code is spent, so the same code still works two lines
    // further down.
    EXPECT_EQ(reset(code, "short").code(), "VALIDATION_ERROR");
    EXPECT_EQ(reset(wrong).code(), "INVALID_CODE");
    EXPECT_EQ(reset(code).status, 200);
    // A used code has an error of its own, apart from a wrong one, so the app can tell the two
    // cases apart.
    EXPECT_EQ(reset(code).code(), "CODE_ALREADY_USED");
    EXPECT_EQ(f.client.post("/v1/auth/login", {{"email", "fa@example.test"}, {"password", "brand new pass"}}).status,
              200);

    f.client.post("/v1/auth/password/forgot", {{"email", "fa@example.test"}});
    // A second request gives a fresh code, which has not been used and has no failed tries against
    // it.
    const QString fresh = f.lastCode();
    // Five wrong tries block the code, so the sixth is refused although it is right. If the fresh
    // code happens to equal wrong, the earlier code is sent instead: it differs from wrong by
    // construction and therefore from the fresh one too.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(reset(fresh == wrong ? code : wrong).code(), "INVALID_CODE");
    EXPECT_EQ(reset(fresh).code(), "TOO_MANY_ATTEMPTS");
}

// A new account comes with its first profile, the one the first-profile page renames; an
// account made by signing in elsewhere gets none on top.
TEST(AccountServer, ANewAccountHasItsFirstProfile)
{
    Fixture f;
    f.client.signUp("first.name+tv@example.test");
    QJsonArray profiles = f.client.get("/v1/me/bootstrap").json().value("profiles").toArray();
    ASSERT_EQ(profiles.size(), 1);
    const QJsonObject first = profiles[0].toObject();
    // The name is the part of the address before the @, with the dot and the plus sign kept.
    EXPECT_EQ(first.value("name").toString(), "first.name+tv");
    EXPECT_TRUE(first.value("is_default").toBool());
    EXPECT_FALSE(first.value("is_protected").toBool());
    EXPECT_EQ(first.value("avatar_key").toString(), "profile_red");
    const QString id = first.value("id").toString();
    EXPECT_EQ(f.client.send("PATCH", "/v1/me/profiles/" + id, {{"name", "Salon"}, {"avatar_key", "ember_02"}})
                  .json()
                  .value("name")
                  .toString(),
              "Salon");
    // A profile without a PIN is selected with the pin member present and null, which is what a
    // default QJsonValue turns into.
    EXPECT_EQ(f.client.post("/v1/me/profiles/" + id + "/select", {{"pin", QJsonValue()}}).status, 200);

    f.client.token.clear();
    f.client.signUp("first.name+tv@example.test"); // signs in: the account is there already
    profiles = f.client.get("/v1/me/bootstrap").json().value("profiles").toArray();
    // The login that followed the 409 added no profile, and the name given earlier was kept.
    ASSERT_EQ(profiles.size(), 1);
    EXPECT_EQ(profiles[0].toObject().value("name").toString(), "Salon");

    // The name is one the profile rules take: no forbidden character, at most 32 long.
    Client other(f.server.origin());
    // The local part is "a<b>|" and 40 times x. Dropping the three forbidden characters leaves 42,
    // and cutting to 32 gives "ab" and 30 times x. Cutting first would leave only "ab" and 27
    // times x, so the expected name also fixes the order of the two steps.
    other.signUp(QStringLiteral("a<b>|") + QString(40, QLatin1Char('x')) + QStringLiteral("@example.test"));
    const QString name =
        other.get("/v1/me/bootstrap").json().value("profiles").toArray()[0].toObject().value("name").toString();
    EXPECT_EQ(name, QStringLiteral("ab") + QString(30, QLatin1Char('x')));
}

// Covers the rules for names and PINs, the limit on profiles, and what selecting, changing and
// deleting a profile does.
TEST(AccountServer, ProfilesHavePinsAndAtMostFive)
{
    Fixture f;
    f.client.signUp("gu@example.test");
    const QString kids = f.client.createProfile("Kids", "1234");
    // A PIN has to be digits and a name more than blanks. Both requests are refused without taking
    // a place, or the count of five below would not come out.
    EXPECT_EQ(f.client.post("/v1/me/profiles", {{"name", "Bad"}, {"pin", "12a4"}}).code(), "VALIDATION_ERROR");
    EXPECT_EQ(f.client.post("/v1/me/profiles", {{"name", "  "}}).code(), "VALIDATION_ERROR");
    // With the account's first profile, these make five.
    for (int i = 0; i < 3; ++i)
        f.client.createProfile(QStringLiteral("P%1").arg(i));
    // The first profile, Kids and P0 to P2 fill the five places, so a sixth is a conflict and not
    // a validation error.
    EXPECT_EQ(f.client.post("/v1/me/profiles", {{"name", "Sixth"}}).code(), "CONFLICT");

    const QJsonArray profiles = f.client.get("/v1/me/bootstrap").json().value("profiles").toArray();
    ASSERT_EQ(profiles.size(), 5);
    // The list follows the order of creation: index 0 is the account's first profile and index 1
    // is Kids.
    EXPECT_TRUE(profiles[1].toObject().value("is_protected").toBool());
    EXPECT_FALSE(profiles[1].toObject().value("is_default").toBool());

    EXPECT_EQ(f.client.post("/v1/me/profiles/" + kids + "/select", {{"pin", "9999"}}).code(), "INVALID_PIN");
    // Leaving the PIN null does not get past a protected profile; it fails in the same way as a
    // wrong PIN.
    EXPECT_EQ(f.client.post("/v1/me/profiles/" + kids + "/select", {{"pin", QJsonValue()}}).code(), "INVALID_PIN");
    // Selecting does two jobs: it ties the profile to the session and returns the profile's
    // snapshot in the same answer.
    const QJsonObject snapshot = f.client.post("/v1/me/profiles/" + kids + "/select", {{"pin", "1234"}}).json();
    EXPECT_EQ(snapshot.value("profile").toObject().value("name").toString(), "Kids");
    EXPECT_TRUE(snapshot.value("favorites").toObject().value("items").isArray());
    // The request names no profile. The server takes the one selected with this session, which is
    // Kids.
    EXPECT_EQ(f.client.get("/v1/profile/bootstrap").json().value("profile").toObject().value("id").toString(), kids);

    // Removing a PIN asks for the account's password and not for the PIN, so a forgotten PIN can
    // still be taken off.
    EXPECT_EQ(f.client.post("/v1/me/profiles/" + kids + "/remove-pin", {{"account_password", "nope nope"}}).code(),
              "INVALID_ACCOUNT_PASSWORD");
    EXPECT_FALSE(f.client.post("/v1/me/profiles/" + kids + "/remove-pin", {{"account_password", "long enough"}})
                     .json()
                     .value("is_protected")
                     .toBool());
    EXPECT_EQ(f.client.send("PATCH", "/v1/me/profiles/" + kids, {{"name", "Children"}}).json().value("name").toString(),
              "Children");
    // Sent with no body at all; the 204 answer has none either.
    EXPECT_EQ(f.client.send("DELETE", "/v1/me/profiles/" + kids, {}, false).status, 204);
    EXPECT_EQ(f.client.post("/v1/me/profiles/" + kids + "/select", {{"pin", QJsonValue()}}).code(), "NOT_FOUND");

    // Another account's profile is not there for this one.
    Client other(f.server.origin());
    other.signUp("ha@example.test");
    EXPECT_EQ(other
                  .post("/v1/me/profiles/" + profiles[1].toObject().value("id").toString() + "/select",
                        {{"pin", QJsonValue()}})
                  .code(),
              "NOT_FOUND");
}

// Plays the same account on two devices, first without the one-device rule and then with it.
TEST(AccountServer, LeasesKeepPlaybackToOneDeviceWhenAsked)
{
    Fixture f;
    f.client.signUp("io@example.test");
    Client phone(f.server.origin());
    // Set before signUp so that the phone's session belongs to device-b. With the same id as the
    // first client, its start would count as that device starting again.
    phone.device = "device-b";
    phone.signUp("io@example.test");
    const auto start = [](Client& c) { return c.post("/v1/playback/lease/start", {{"playback_kind", "player_main"}}); };

    // Without the rule both devices play.
    const QString first = start(f.client).json().value("lease_id").toString();
    ASSERT_FALSE(first.isEmpty());
    const QString phoneLease = start(phone).json().value("lease_id").toString();
    ASSERT_FALSE(phoneLease.isEmpty());
    // Frees the phone's lease before the rule is switched on, which leaves only device-a playing.
    EXPECT_EQ(phone.post("/v1/playback/lease/" + phoneLease + "/stop").status, 200);

    f.client.send("PATCH", "/v1/me/account-settings", {{"limit_playback_to_one_device_at_a_time", true}});
    EXPECT_EQ(f.client.get("/v1/me/bootstrap")
                  .json()
                  .value("account_settings")
                  .toObject()
                  .value("limit_playback_to_one_device_at_a_time")
                  .toBool(),
              true);
    // The same device may start again under the rule. It gets a new lease, and its earlier one
    // ends instead of causing a conflict.
    const QString again = start(f.client).json().value("lease_id").toString();
    EXPECT_EQ(f.client.post("/v1/playback/lease/" + first + "/heartbeat").code(), "NOT_FOUND"); // replaced
    const Answer refused = start(phone);
    EXPECT_EQ(refused.status, 409);
    EXPECT_EQ(refused.code(), "PLAYBACK_CONFLICT");
    // The refusal names the device that holds the lease, so the app can say where playback is
    // running.
    EXPECT_EQ(refused.json().value("error").toObject().value("details").toObject().value("device").toString(),
              "device-a");

    EXPECT_EQ(f.client.post("/v1/playback/lease/" + again + "/heartbeat").status, 200);
    // A heartbeat is matched by account and not by device, so the phone can keep alive a lease
    // that device-a started.
    EXPECT_EQ(phone.post("/v1/playback/lease/" + again + "/heartbeat").status, 200); // same account
    EXPECT_EQ(f.client.post("/v1/playback/lease/" + again + "/stop").status, 200);
    // Stopping ends the lease for good, and a second stop finds nothing. The phone can start right
    // after, without waiting for the lease to time out.
    EXPECT_EQ(f.client.post("/v1/playback/lease/" + again + "/stop").code(), "NOT_FOUND");
    EXPECT_EQ(start(phone).status, 200);

    Client stranger(f.server.origin());
    stranger.signUp("ju@example.test");
    EXPECT_EQ(stranger.post("/v1/playback/lease/" + again + "/heartbeat").code(), "NOT_FOUND");
}

// Builds one sync operation on a film favourite. A put repeats the identity inside its data and
// adds a time and a title; any other action has no data, and updatedAt is then ignored.
QJsonObject favoriteOp(const QString& opId, int contentId, const QString& updatedAt, const char* action = "put")
{
    const QJsonObject identity{{"provider", "tmdb"}, {"media_type", "movie"}, {"content_id", contentId}};
    QJsonObject op{{"op_id", opId}, {"kind", "favorite"}, {"action", action}, {"identity", identity}};
    // Wrapped in a QByteArray so that the text is compared; comparing the bare pointers would not
    // do that.
    if (QByteArray(action) == "put") {
        QJsonObject data = identity;
        data.insert("updated_at", updatedAt);
        data.insert("title", QStringLiteral("Film %1").arg(contentId));
        op.insert("data", data);
    }
    return op;
}

// Checks the answer to each operation of a batch: applied, rejected, repeated or overtaken by a
// newer write.
TEST(AccountServer, SyncMutationsAreIdempotentAndSupersededByNewerWrites)
{
    Fixture f;
    f.client.signUp("ka@example.test");
    const QString main = f.client.createProfile("Main");
    // Favourites belong to the profile selected with the session, so one has to be selected before
    // anything is pushed.
    f.client.post("/v1/me/profiles/" + main + "/select", {{"pin", QJsonValue()}});

    const auto push = [&](const QJsonArray& ops) {
        return f.client.post("/v1/sync/mutations", {{"ops", ops}}).json().value("results").toArray();
    };
    // Each operation gets its own result, in the order sent. The unknown kind in the last one is
    // rejected with a reason while the two before it are applied, so a batch is not all or
    // nothing.
    const QJsonArray first =
        push({favoriteOp("op-1", 603, "2027-01-01T10:00:00.000Z"), favoriteOp("op-2", 604, "2027-01-01T10:00:00.000Z"),
              QJsonObject{{"op_id", "op-3"},
                          {"kind", "spaceship"},
                          {"action", "put"},
                          {"identity", QJsonObject{{"a", 1}}},
                          {"data", QJsonObject()}}});
    ASSERT_EQ(first.size(), 3);
    EXPECT_EQ(first[0].toObject().value("status").toString(), "applied");
    EXPECT_EQ(first[2].toObject().value("status").toString(), "rejected");
    EXPECT_FALSE(first[2].toObject().value("reason").toString().isEmpty());
    const int seq = first[1].toObject().value("seq").toInt();

    // An op_id seen before returns its first answer unchanged, seq included. A client that never
    // got the answer can therefore send the batch again without writing twice.
    const QJsonArray resent = push({favoriteOp("op-2", 604, "2027-01-01T10:00:00.000Z")});
    EXPECT_EQ(resent[0].toObject(), first[1].toObject());

    // A new op_id, but its data is dated a day before the stored record. The write loses, and the
    // answer brings the winning data so that the client can correct its own copy.
    const QJsonArray late = push({favoriteOp("op-4", 603, "2026-12-31T10:00:00.000Z")});
    EXPECT_EQ(late[0].toObject().value("status").toString(), "superseded");
    EXPECT_EQ(late[0].toObject().value("data").toObject().value("updated_at").toString(), "2027-01-01T10:00:00.000Z");

    // This delete carries no time of its own and still wins over the dated record. It also moves
    // the sequence on, which is how other devices come to hear of it.
    const QJsonArray removed = push({favoriteOp("op-5", 603, {}, "delete")});
    EXPECT_EQ(removed[0].toObject().value("status").toString(), "applied");
    EXPECT_GT(removed[0].toObject().value("seq").toInt(), seq);

    const QJsonArray favorites = f.client.get("/v1/profile/favorites?limit=10").json().value("items").toArray();
    // Only 604 is left: the deleted 603 is not listed, nor did the overtaken put bring it back.
    ASSERT_EQ(favorites.size(), 1);
    EXPECT_EQ(favorites[0].toObject().value("content_id").toInt(), 604);
}

// Identity-only writes carry the time they were made: an old offline write loses to a newer
// one that reached the server first, whatever its data says.
TEST(AccountServer, SyncOpsCarryTheirTimeAndOversizedBatchesAreRefused)
{
    tools::AccountServerOptions options = testOptions();
    // Low enough that a modest batch goes past it, while the single operations in this test stay
    // well below.
    options.maxMutationBytes = 4096;
    Fixture f(options);
    f.client.signUp("ol@example.test");
    const QString main = f.client.createProfile("Main");
    f.client.post("/v1/me/profiles/" + main + "/select", {{"pin", QJsonValue()}});
    const auto push = [&](const QJsonArray& ops) {
        return f.client.post("/v1/sync/mutations", {{"ops", ops}}).json().value("results").toArray();
    };
    // An operation with an identity and a time but no data, so created_at is all the server has
    // for ordering it.
    const auto star = [](const QString& id, const QString& action, const QString& createdAt) {
        return QJsonObject{
            {"op_id", id},
            {"kind", "favorite"},
            {"action", action},
            {"identity", QJsonObject{{"provider", "tmdb"}, {"media_type", "movie"}, {"content_id", "9"}}},
            {"created_at", createdAt}};
    };
    struct Case {
        const char* id;
        const char* action;
        const char* createdAt;
        const char* status;
    };
    // Run in this order against one record. The 12:00 put is stored, the 08:00 delete is older and
    // loses, the 13:00 delete wins, and the 09:00 put loses to that delete. The last step needs
    // the server to remember when a record was deleted, or the old put would bring it back.
    for (const Case& c : {Case{"new-put", "put", "2027-01-01T12:00:00.000Z", "applied"},
                          Case{"old-delete", "delete", "2027-01-01T08:00:00.000Z", "superseded"},
                          Case{"newer-delete", "delete", "2027-01-01T13:00:00.000Z", "applied"},
                          Case{"old-put", "put", "2027-01-01T09:00:00.000Z", "superseded"}}) {
        const QJsonArray results = push({star(c.id, c.action, c.createdAt)});
        ASSERT_EQ(results.size(), 1) << c.id;
        EXPECT_EQ(results[0].toObject().value("status").toString(), c.status) << c.id;
    }
    // The delete won: the superseded put is told the record is gone (no data).
    EXPECT_FALSE(push({star("old-put", "put", "2027-01-01T09:00:00.000Z")})[0].toObject().contains("data"));
    EXPECT_TRUE(f.client.get("/v1/profile/favorites").json().value("items").toArray().isEmpty());

    // An identity-only put names its record in the profile's lists.
    push({star("again", "put", "2027-01-01T14:00:00.000Z")});
    const QJsonArray items = f.client.get("/v1/profile/favorites").json().value("items").toArray();
    // The put had no data, yet the listed item has the identity's fields, and content_id comes
    // back as the text "9" that was sent.
    ASSERT_EQ(items.size(), 1);
    EXPECT_EQ(items[0].toObject().value("content_id").toString(), "9");

    // Live group choices come back in the profile's snapshot as a list per source.
    push({QJsonObject{{"op_id", "groups"},
                      {"kind", "live_group"},
                      {"action", "put"},
                      {"identity", QJsonObject{{"source_id", "s1"}}},
                      {"data", QJsonObject{{"preferences", QJsonObject{{"News", false}}}}},
                      {"created_at", "2027-01-01T14:00:00.000Z"}}});
    // Selecting the profile again is simply a way to fetch a new snapshot after the write.
    const QJsonArray groups = f.client.post("/v1/me/profiles/" + main + "/select", {{"pin", QJsonValue()}})
                                  .json()
                                  .value("live_group_preferences")
                                  .toArray();
    ASSERT_EQ(groups.size(), 1);
    EXPECT_EQ(groups[0].toObject().value("source_id").toString(), "s1");

    // A body past the limit is refused whole, applying nothing.
    QJsonArray many;
    // Each operation is more than 100 bytes of JSON, so 60 of them exceed 6000 and with that the
    // limit of 4096.
    for (int i = 0; i < 60; ++i)
        many.append(star(QStringLiteral("bulk-%1").arg(i), "put", "2027-01-02T00:00:00.000Z"));
    const Answer refused = f.client.post("/v1/sync/mutations", {{"ops", many}});
    EXPECT_EQ(refused.status, 413);
    EXPECT_EQ(refused.code(), "PAYLOAD_TOO_LARGE");
    EXPECT_TRUE(push({star("bulk-0", "put", "2027-01-02T00:00:00.000Z")})[0].toObject().value("status") == "applied");
}

// Pages through one profile's changes, then looks at the same account from a second profile to see
// what the two share.
TEST(AccountServer, SyncPagesChangesPerProfileWithOneSequence)
{
    Fixture f;
    f.client.signUp("lu@example.test");
    const QString one = f.client.createProfile("One");
    const QString two = f.client.createProfile("Two");
    const auto select = [&](const QString& id) {
        f.client.post("/v1/me/profiles/" + id + "/select", {{"pin", QJsonValue()}});
    };
    select(one);
    // Five favourites belong to the selected profile and one source to the whole account, all sent
    // as a single batch.
    QJsonArray ops;
    for (int i = 0; i < 5; ++i)
        ops.append(favoriteOp(QStringLiteral("fav-%1").arg(i), 700 + i, "2027-01-01T10:00:00.000Z"));
    ops.append(QJsonObject{{"op_id", "src"},
                           {"kind", "source"},
                           {"action", "put"},
                           {"identity", QJsonObject{{"source_id", "s1"}}},
                           {"data", QJsonObject{{"source_id", "s1"}, {"name", "Panel"}, {"source_type", "xtream"}}}});
    f.client.post("/v1/sync/mutations", {{"ops", ops}});

    // Profile one pages its six changes two at a time, after the account's profile records.
    QStringList kinds;
    QString cursor;
    int pages = 0;
    // Follows the cursor until has_more is false. The cap of ten pages ends the loop should the
    // server keep claiming more.
    for (bool more = true; more && pages < 10; ++pages) {
        // The first request has no cursor, which asks for the changes from the beginning.
        const QJsonObject page =
            f.client.get("/v1/sync/changes?limit=2" + (cursor.isEmpty() ? QString() : "&cursor=" + cursor)).json();
        for (const QJsonValue& change : page.value("changes").toArray())
            kinds.append(change.toObject().value("kind").toString());
        more = page.value("has_more").toBool();
        cursor = page.value("cursor").toString();
    }
    // Rounds up: 9 changes at two a page need (9 + 1) / 2 = 5 pages, and 8 need 9 / 2 = 4. An
    // extra empty page at the end would break this.
    EXPECT_EQ(pages, (kinds.size() + 1) / 2);
    // Creating profiles leaves changes of its own in the sequence. They are taken out so that the
    // count covers only what this test pushed.
    kinds.removeAll("profile");
    EXPECT_EQ(kinds.size(), 6);
    EXPECT_EQ(kinds.count("source"), 1);
    // The last cursor points behind everything seen, so asking again with it returns nothing until
    // something new is written.
    EXPECT_TRUE(f.client.get("/v1/sync/changes?cursor=" + cursor).json().value("changes").toArray().isEmpty());

    // Profile two sees the account's source and none of profile one's favourites.
    select(two);
    // The limit of 200 is far above what the test stored, so one page holds the whole snapshot.
    const QJsonObject snapshot = f.client.get("/v1/sync/snapshot?limit=200").json();
    QJsonArray items;
    for (const QJsonValue& item : snapshot.value("items").toArray())
        if (item.toObject().value("kind").toString() != "profile")
            items.append(item);
    ASSERT_EQ(items.size(), 1);
    EXPECT_EQ(items[0].toObject().value("kind").toString(), "source");
    // The source was pushed while profile One was selected, but it is stored for the account and
    // therefore shows up under Two as well.
    EXPECT_EQ(items[0].toObject().value("scope").toString(), "account");
    EXPECT_EQ(snapshot.value("cursor").toString(), cursor); // one sequence for the whole server
    EXPECT_EQ(f.client.get("/v1/me/bootstrap").json().value("sources").toArray().size(), 1);

    // A cursor the server never gave asks the client for a snapshot.
    for (const char* bad : {"banana", "99999"})
        EXPECT_TRUE(f.client.get(QStringLiteral("/v1/sync/changes?cursor=") + bad).json().value("reset").toBool())
            << bad;

    EXPECT_EQ(f.client.get("/v1/sync/devices")
                  .json()
                  .value("devices")
                  .toArray()
                  .first()
                  .toObject()
                  .value("device_id")
                  .toString(),
              "device-a");
}

// Opens the event stream, makes a change once it is up, and waits for the message that reports it.
TEST(AccountServer, EventStreamSaysWhenTheAccountChanged)
{
    Fixture f;
    f.client.signUp("ma@example.test");
    const QString main = f.client.createProfile("Main");
    f.client.post("/v1/me/profiles/" + main + "/select", {{"pin", QJsonValue()}});

    QNetworkAccessManager manager;
    QNetworkRequest request{QUrl(f.server.origin() + "/v1/sync/events")};
    request.setRawHeader("Authorization", "Bearer " + f.client.token.toUtf8());
    request.setRawHeader("Accept", "text/event-stream");
    // Read directly and not through Client, which hands over a body only after the reply has
    // finished; here the first bytes have to trigger the change.
    std::unique_ptr<QNetworkReply> events(manager.get(request));
    QByteArray received;
    bool changed = false;
    // Once the stream is open, a change elsewhere wakes it.
    QObject::connect(events.get(), &QNetworkReply::readyRead, [&] {
        received += events->readAll();
        // The ": ready" line is the sign that the server is holding the stream open. readyRead can
        // fire several times and split the text anywhere, hence the search in the collected bytes
        // and the flag that lets one change through.
        if (changed || !received.contains(": ready"))
            return;
        changed = true;
        EXPECT_FALSE(received.contains("bump"));
        // Deferred to the event loop because post runs a loop of its own. Running that inside the
        // readyRead handler would nest it within the reply's own signal.
        QTimer::singleShot(0, [&] {
            Client other(f.server.origin());
            // Borrowing the token puts the change in the same account and under the same selected
            // profile.
            other.token = f.client.token;
            other.post("/v1/sync/mutations",
                       {{"ops", QJsonArray{favoriteOp("ev-1", 900, "2027-01-01T10:00:00.000Z")}}});
        });
    });
    QEventLoop loop;
    // The server ends the stream after the bump, so the wait normally stops here, well before the
    // ten seconds are over.
    QObject::connect(events.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    loop.exec();
    received += events->readAll();
    EXPECT_TRUE(received.contains("data: {\"type\":\"bump\",\"seq\":")) << received.toStdString();
}

// A stream ends with the bump that woke it. Changes made before the device opens the next one
// would wake nobody: that stream has its bump at once, and the one after waits again.
TEST(AccountServer, AStreamOpenedAfterChangesItMissedHasItsBumpAtOnce)
{
    Fixture f;
    f.client.signUp("mi@example.test");
    const QString main = f.client.createProfile("Main");
    f.client.post("/v1/me/profiles/" + main + "/select", {{"pin", QJsonValue()}});
    QNetworkAccessManager manager;
    // What the stream sent within `limit`, or until it ended.
    const auto stream = [&](int limitMs, const std::function<void()>& once = {}) {
        QNetworkRequest request{QUrl(f.server.origin() + "/v1/sync/events")};
        request.setRawHeader("Authorization", "Bearer " + f.client.token.toUtf8());
        request.setRawHeader("Accept", "text/event-stream");
        // The same id on each call, because the server remembers per account and device how far
        // the last stream got. A new id would have no missed changes.
        request.setRawHeader("X-Ostrel-Device-Id", "device-m");
        std::unique_ptr<QNetworkReply> events(manager.get(request));
        QByteArray received;
        bool done = false;
        QObject::connect(events.get(), &QNetworkReply::readyRead, [&] {
            received += events->readAll();
            if (once && !done && received.contains(": ready")) {
                done = true;
                QTimer::singleShot(0, once);
            }
        });
        QEventLoop loop;
        QObject::connect(events.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
        // Also the normal way out for a stream that is expected to stay silent.
        QTimer::singleShot(limitMs, &loop, &QEventLoop::quit);
        loop.exec();
        received += events->readAll();
        // Closes a stream that is still waiting, so that it does not stay open beside the next
        // one.
        events->abort();
        return received;
    };
    // Gives each change its own op_id and film. A repeated op_id would return the earlier answer
    // and change nothing, so no stream would wake. It is captured by reference, and the copy of
    // the callback held by stream counts on in the same variable.
    int changes = 0;
    const auto change = [&] {
        Client other(f.server.origin());
        other.token = f.client.token;
        ++changes;
        other.post("/v1/sync/mutations", {{"ops", QJsonArray{favoriteOp("mi-" + QString::number(changes), 900 + changes,
                                                                        "2027-01-01T10:00:00.000Z")}}});
    };
    EXPECT_TRUE(stream(10000, change).contains("bump"));
    // Two changes while no stream is open. The next stream gets its bump at once, and the one
    // after that waits, so one bump settles both.
    change();
    change();
    EXPECT_TRUE(stream(5000).contains("bump")) << "the missed changes wake the next stream";
    EXPECT_FALSE(stream(1000).contains("bump")) << "nothing new: the stream waits";
}

// Scripts one path to fail in several ways and checks that a client sees each failure for what it
// is.
TEST(AccountServer, KnobsMakeAPathMisbehave)
{
    Fixture f;
    f.client.signUp("na@example.test");
    struct Case {
        QJsonObject knob;
        int status;
        bool parses;
        QNetworkReply::NetworkError error;
    };
    // Each entry pairs a knob with what the client should see. A 503 still has a JSON body, broken
    // JSON comes with a good status and no network error, a cut after 10 bytes shows as a closed
    // connection, and a short delay alters nothing in the answer.
    const QList<Case> cases{
        {{{"status", 503}}, 503, true, QNetworkReply::ServiceUnavailableError},
        {{{"bad_json", true}}, 200, false, QNetworkReply::NoError},
        {{{"cut_after", 10}}, 200, false, QNetworkReply::RemoteHostClosedError},
        {{{"delay_ms", 50}, {"times", 1}}, 200, true, QNetworkReply::NoError},
    };
    for (const Case& c : cases) {
        QJsonObject knob = c.knob;
        knob.insert("path", "/v1/me/bootstrap");
        SCOPED_TRACE(QJsonDocument(knob).toJson().toStdString());
        EXPECT_EQ(f.client.post("/_test/knobs", knob).status, 204);
        const Answer answer = f.client.get("/v1/me/bootstrap");
        // For the cut answer only the network error and the broken body are compared; the
        // connection ends part way, so its status is left out.
        if (c.error != QNetworkReply::RemoteHostClosedError) {
            EXPECT_EQ(answer.status, c.status);
        }
        EXPECT_EQ(answer.error, c.error);
        QJsonParseError parse;
        QJsonDocument::fromJson(answer.body, &parse);
        EXPECT_EQ(parse.error == QJsonParseError::NoError, c.parses) << answer.body.toStdString();
        // Clears the path before the next entry, so that one knob does not carry over into the
        // next case.
        f.client.post("/_test/knobs", {{"path", "/v1/me/bootstrap"}, {"clear", true}});
    }
    EXPECT_EQ(f.client.get("/v1/me/bootstrap").status, 200);

    // A stuck cursor: every page claims more under the same cursor.
    const QString main = f.client.createProfile("Main");
    // Changes are read for the selected profile, so one is needed before the path can be scripted
    // usefully.
    f.client.post("/v1/me/profiles/" + main + "/select", {{"pin", QJsonValue()}});
    f.client.post("/_test/knobs", {{"path", "/v1/sync/changes"}, {"repeat_cursor", "7"}});
    // Asked twice, because the point is that the cursor does not move on. A client that trusts
    // has_more alone would page for ever against this.
    for (int i = 0; i < 2; ++i) {
        const QJsonObject page = f.client.get("/v1/sync/changes").json();
        EXPECT_EQ(page.value("cursor").toString(), "7");
        EXPECT_TRUE(page.value("has_more").toBool());
    }

    // Without the switch nobody can script the server.
    tools::AccountServerOptions plain = testOptions();
    plain.testKnobs = false;
    Fixture closed(plain);
    // With the switch off the path is answered as unknown, 404, and not as forbidden.
    EXPECT_EQ(closed.client.post("/_test/knobs", {{"path", "/v1/me/bootstrap"}, {"status", 500}}).status, 404);
}

// Reads the catalogue without signing in: the client has no token in this test, and the answers
// come all the same.
TEST(AccountServer, MetadataCatalogueAnswersDetailsSeasonsListsAndPictures)
{
    Fixture f;
    struct Case {
        QString path;
        int status;
        QString member; // a member the answer has
    };
    // Ids belong to one kind: 9201 is a series, so asking for it as a film gives 404. Alternative
    // titles are under "titles" for a film but "results" for a series. The find path needs
    // external_source and answers 404 without it.
    const QList<Case> cases{
        {"/tmdb/movie/9101", 200, "title"},
        {"/tmdb/movie/9101?append_to_response=images", 200, "images"},
        {"/tmdb/movie/9101/credits", 200, "cast"},
        {"/tmdb/movie/9101/external_ids", 200, "imdb_id"},
        {"/tmdb/movie/9101/alternative_titles", 200, "titles"},
        {"/tmdb/tv/9201/alternative_titles", 200, "results"},
        {"/tmdb/tv/9201/translations", 200, "translations"},
        {"/tmdb/tv/9201", 200, "seasons"},
        {"/tmdb/tv/9201/season/1", 200, "episodes"},
        {"/tmdb/tv/9201/season/9", 404, "status_code"},
        {"/tmdb/movie/9201", 404, "status_code"},
        {"/tmdb/trending/all/week", 200, "results"},
        {"/tmdb/search/multi?query=harbour", 200, "results"},
        {"/tmdb/list/8146", 200, "items"},
        {"/tmdb/find/tt809101?external_source=imdb_id", 200, "movie_results"},
        {"/tmdb/find/tt809101", 404, "status_code"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        const Answer answer = f.client.get(c.path);
        EXPECT_EQ(answer.status, c.status);
        EXPECT_TRUE(answer.json().contains(c.member)) << answer.body.left(200).toStdString();
    }
    const QJsonArray trending = f.client.get("/tmdb/trending/all/week").json().value("results").toArray();
    EXPECT_GE(trending.size(), 40);
    const QJsonArray found = f.client.get("/tmdb/search/multi?query=harbour").json().value("results").toArray();
    // Stops on an empty list, since the loop below would then pass without having checked
    // anything.
    ASSERT_FALSE(found.isEmpty());
    for (const QJsonValue& v : found) {
        const QJsonObject o = v.toObject();
        // Films have a title and series a name. The missing one reads as an empty string, so
        // joining the two covers both kinds.
        EXPECT_TRUE((o.value("title").toString() + o.value("name").toString()).contains("Harbour"))
            << o.value("id").toInt();
    }
    // An IMDb id finds its one title, of its own kind.
    const QJsonObject film = f.client.get("/tmdb/find/tt809101?external_source=imdb_id").json();
    EXPECT_EQ(film.value("movie_results").toArray().size(), 1);
    // The film's IMDb id carries its own catalogue id, tt809101 for 9101, and tt809201 below
    // belongs to series 9201 in the same way.
    EXPECT_EQ(film.value("movie_results")[0].toObject().value("id").toInt(), 9101);
    EXPECT_TRUE(film.value("tv_results").toArray().isEmpty());
    const QJsonObject show = f.client.get("/tmdb/find/tt809201?external_source=imdb_id").json();
    EXPECT_EQ(show.value("tv_results")[0].toObject().value("id").toInt(), 9201);
    EXPECT_TRUE(
        f.client.get("/tmdb/find/tt0000001?external_source=imdb_id").json().value("movie_results").toArray().isEmpty());
    EXPECT_GE(f.client.get("/tmdb/list/8146").json().value("items").toArray().size(), 40);
    // A title's genres are named in the language asked for.
    const std::pair<const char*, const char*> genres[] = {{"/tmdb/movie/9101?language=fr-FR", "Science-Fiction"},
                                                          {"/tmdb/movie/9101?language=en-US", "Science Fiction"},
                                                          {"/tmdb/tv/9202?language=fr-FR", "Comédie"},
                                                          {"/tmdb/tv/9202", "Comedy"}};
    // Without a language the names come in English, as the last pair shows. The expected text is
    // decoded as UTF-8 because of the accent in one of them.
    for (const auto& [path, name] : genres)
        EXPECT_EQ(f.client.get(path).json().value("genres")[0].toObject().value("name").toString(),
                  QString::fromUtf8(name))
            << path;
    // The French title also has to be the first alternative title, so the two endpoints are
    // checked against each other and not against fixed text.
    EXPECT_EQ(f.client.get("/tmdb/movie/9101?language=fr-FR").json().value("title").toString(),
              f.client.get("/tmdb/movie/9101/alternative_titles")
                  .json()
                  .value("titles")[0]
                  .toObject()
                  .value("title")
                  .toString());

    const QString poster = f.client.get("/tmdb/movie/9101").json().value("poster_path").toString();
    // The path is joined without a separator, so poster_path has to begin with a slash.
    const Answer picture = f.client.get("/t/p/w342" + poster);
    EXPECT_EQ(picture.status, 200);
    // Posters are drawn at 100 by 150, a ratio of 2 to 3, even when the path asks for w342.
    // Decoding the bytes also proves that they are a PNG.
    EXPECT_EQ(QImage::fromData(picture.body, "PNG").size(), QSize(100, 150));
    EXPECT_EQ(f.client.get("/t/p/w342/../../etc/passwd").status, 404);
}

// The program itself: its ready line, and a device code approved from its command line.
TEST(AccountServer, ProgramApprovesACodeTypedOnItsCommandLine)
{
    QProcess program;
    // Port 0 replaces the program's fixed default, so the test does not collide with a server
    // already running on the machine.
    program.start(QStringLiteral(OSTREL_ACCOUNT_SERVER),
                  {QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--memory"),
                   QStringLiteral("--fast-passwords")});
    // The program prints and flushes its ready line once it is listening, so output here means
    // that it can be reached.
    ASSERT_TRUE(program.waitForReadyRead(20000));
    const QString origin = QJsonDocument::fromJson(program.readLine()).object().value("origin").toString();
    // Ends the test when the line is missing or malformed; without an address each request below
    // would fail.
    ASSERT_TRUE(origin.startsWith("http://127.0.0.1:")) << origin.toStdString();
    Client client(origin);
    client.signUp("ox@example.test");
    // Sent with an empty object: the device's id and name in the body are optional.
    const QJsonObject init = client.post("/v1/auth/device/init").json();
    // The newline is part of the command, because the program reads its input line by line and
    // would go on waiting without it.
    program.write("approve " + init.value("user_code").toString().toUtf8() + " ox@example.test\n");
    QString status;
    // The command and the polls reach the program on separate ways, so early polls may still be
    // told to wait. The loop stops on the first "approved", as the code is spent by then. Up to
    // 100 rounds of at most 100 ms allow about ten seconds.
    for (int i = 0; i < 100 && status != u"approved"; ++i) {
        // Nothing more is expected on standard output. The call serves as a pause, and it lets
        // QProcess pass the written command on to the program.
        program.waitForReadyRead(100);
        status = client.post("/v1/auth/device/poll", {{"device_code", init.value("device_code")}})
                     .json()
                     .value("status")
                     .toString();
    }
    EXPECT_EQ(status, "approved");
    // Standard error shows the codes and the replies to commands, and it must not show the
    // password that signUp used.
    EXPECT_FALSE(program.readAllStandardError().contains("long enough"));
    // Closing its input would not end the program, which keeps serving after that, so it has to be
    // killed.
    program.kill();
    program.waitForFinished(5000);
}

} // namespace
