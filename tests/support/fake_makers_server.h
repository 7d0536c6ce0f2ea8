// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include "support/fake_http_server.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <optional>

namespace ostrel::test {

// Every token the fake issues starts with this, so a test can search its whole output for it.
inline constexpr char kFakeTokenPrefix[] = "fake-secret-";

// One pair of tokens as the fake issued it.
struct FakeSession {
    QString accessToken;
    QString refreshToken;
    QString tokenType = QStringLiteral("Bearer");
    int expiresIn = 900;

    // {"access_token", "refresh_token", "token_type", "expires_in"}
    QJsonObject tokensJson() const;
    // "Bearer <access token>"
    QByteArray authorization() const;
};

// A fake of the makers' server on top of FakeHttpServer: it issues tokens and checks them,
// serves POST /v1/auth/refresh (counted, held, failing on demand), and lets a test script any
// other path. Every request is recorded with its headers (see http()).
//
//   FakeMakersServer server;
//   const FakeSession session = server.issueSession();
//   server.requireBearer("GET", "/v1/me/bootstrap", FakeResponse::json(R"({"ok":true})"));
//   server.expireAccessTokens();            // the next call gets 401, refreshes, retries
//   EXPECT_EQ(server.refreshCount(), 1);
//
// Later features add their endpoints as methods here (account, sync, leases), each built on
// script()/requireBearer() and the token book below.
class FakeMakersServer {
public:
    static inline const QString kRefreshPath = QStringLiteral("/v1/auth/refresh");

    FakeMakersServer();

    FakeHttpServer& http() { return m_http; }
    const FakeHttpServer& http() const { return m_http; }
    // "http://127.0.0.1:<port>", no trailing "/": the client's base address.
    QString baseAddress() const;

    // --- Tokens -------------------------------------------------------------------------
    // A new valid pair. expiresIn is what the token answer announces.
    FakeSession issueSession(int expiresIn = 900);
    // From now on the access token (or every access token issued so far) answers 401.
    void expireAccessToken(const QString& accessToken);
    void expireAccessTokens();
    // A refresh with this refresh token answers 401.
    void revokeRefreshToken(const QString& refreshToken);
    bool isAccessTokenValid(const QString& accessToken) const;
    bool isRefreshTokenValid(const QString& refreshToken) const;
    // Every token text issued so far, valid or not.
    QStringList issuedTokens() const;
    // The pair of the latest successful refresh (or issueSession).
    std::optional<FakeSession> latestSession() const { return m_latest; }
    // The "user" object of token answers.
    void setUser(QJsonObject user) { m_user = std::move(user); }
    QJsonObject user() const { return m_user; }

    // --- POST /v1/auth/refresh ----------------------------------------------------------
    // A refresh with a valid refresh token answers 200 {"tokens": new pair, "user": ...};
    // the old refresh token is revoked, the old access token stays valid until expired.
    int refreshCount() const { return m_http.requestCount(kRefreshPath); }
    QList<RecordedRequest> refreshRequests() const { return requests(kRefreshPath); }
    // Refresh answers wait until releaseRefresh() (answers are decided when the request
    // arrives, only sent later).
    void holdRefresh();
    void releaseRefresh();
    // Refresh answers wait this long before their head.
    void setRefreshDelay(std::chrono::milliseconds delay) { m_refreshDelay = delay; }
    // The next `count` refreshes (every one when negative) answer `response` instead.
    void failRefresh(FakeResponse response, int count = -1);
    void stopFailingRefresh()
    {
        m_refreshFailures.clear();
        m_refreshFailsForever = false;
    }
    // Pass-through of an answer computed from the request (after the checks above).
    void setRefreshAnswer(FakeHandler handler) { m_refreshOverride = std::move(handler); }

    // --- Scripted paths -----------------------------------------------------------------
    // Answers in turn; the last one repeats. Replaces an earlier script of the same route.
    void script(const QByteArray& method, const QString& path, QList<FakeResponse> answers);
    void script(const QByteArray& method, const QString& path, FakeResponse answer);
    // `ok` to a request whose bearer is a valid access token, else 401 with an error object.
    void requireBearer(const QByteArray& method, const QString& path, FakeResponse ok);
    void requireBearer(const QByteArray& method, const QString& path, FakeHandler ok);
    // Releases every answer made with hang().
    void releaseHangs() { m_http.release(kHangGate); }

    QList<RecordedRequest> requests(const QString& path) const;
    int requestCount(const QString& path) const { return m_http.requestCount(path); }

    // --- Playback leases -----------------------------------------------------------------
    // Serves POST /v1/playback/lease/start, /v1/playback/lease/<id>/heartbeat and /stop with
    // bearer checks. One lease per account at a time, whichever device holds it: a start while
    // a lease lives answers 409 PLAYBACK_CONFLICT with details {"device", "profile"} of its
    // holder. A lease lives for the time to live after its start or last heartbeat, on the
    // lease clock (a test's fake clock); an unknown, stopped or expired id answers 404 NOT_FOUND.
    void serveLeases();
    void setLeaseClock(std::function<std::chrono::microseconds()> now) { m_leaseNow = std::move(now); }
    void setLeaseTimeToLive(std::chrono::seconds ttl) { m_leaseTtl = ttl; }
    // The name the conflict details give for a device id (the device id itself otherwise), and
    // the profile name of the leases this fake grants.
    void setDeviceName(const QString& deviceId, const QString& name) { m_deviceNames.insert(deviceId, name); }
    void setLeaseProfileName(const QString& name) { m_leaseProfile = name; }
    // A lease held by another device, as if it played there now; answers its id.
    QString addForeignLease(const QString& deviceId, const QString& profileName);
    // Lease starts are decided (the lease exists) when they arrive, and answered only after
    // releaseLeaseStarts().
    void holdLeaseStarts(bool held = true);
    void releaseLeaseStarts() { m_http.release(kLeaseGate); }
    int heldLeaseStarts() const { return m_http.heldAt(kLeaseGate); }
    // Answers without "lease_id" from now on.
    void omitLeaseIds(bool omit = true) { m_omitLeaseIds = omit; }
    // Ids of the leases alive now (not stopped, not expired).
    QStringList liveLeases() const;
    int leaseStarts() const { return requestCount(QStringLiteral("/v1/playback/lease/start")); }
    int leaseCalls(const QString& leaseId, const QString& action) const
    {
        return requestCount(QStringLiteral("/v1/playback/lease/%1/%2").arg(leaseId, action));
    }

    // --- Profile lists ------------------------------------------------------------------
    // Serves GET /v1/profile/favorites and /v1/profile/progress (bearer checked) in pages of
    // `limit` items (the query's "limit", else 100), "cursor" being the index of the page's
    // first item; the last page has no "next_cursor". Items are served as given.
    void serveProfileLists(QJsonArray favorites, QJsonArray progress);
    // Every page answers this cursor (a server stuck on one page).
    void repeatProfileCursor(const QString& cursor) { m_repeatCursor = cursor; }
    // The page starting at this cursor index answers `response` instead (a cut transfer, 500).
    void failProfilePageAt(int index, FakeResponse response) { m_failPage = {index, std::move(response)}; }

    // --- Canned answers -----------------------------------------------------------------
    // {"error": {"code", "message"[, "details"]}} with the status.
    static FakeResponse errorObject(int status, const QString& code, const QString& message,
                                    const std::optional<QJsonValue>& details = std::nullopt);
    static FakeResponse unauthorized(); // 401 UNAUTHENTICATED
    static FakeResponse noContent(); // 204, no body
    static FakeResponse htmlPage(int status, QByteArray html);
    static FakeResponse jsonValue(const QJsonValue& value, int status = 200);
    // Never answers until releaseHangs() (the client's deadline ends it first).
    static FakeResponse hang();

private:
    static inline const QByteArray kHangGate = "makers-hang";
    static inline const QByteArray kRefreshGate = "makers-refresh";
    static inline const QByteArray kLeaseGate = "makers-lease";

    struct FakeLease {
        QString id;
        QString deviceId;
        QString profileName;
        std::chrono::microseconds lastSeen{0};
        bool stopped = false;
    };
    std::chrono::microseconds leaseNow() const;
    bool isLeaseLive(const FakeLease& lease) const;
    FakeResponse answerLeaseStart(const RecordedRequest& request);
    FakeResponse answerLeaseAction(const RecordedRequest& request);
    FakeResponse answerProfileList(const RecordedRequest& request, const QJsonArray& items);

    QString newToken(const char* kind);
    FakeResponse answerRefresh(const RecordedRequest& request);
    FakeResponse tokenAnswer(const FakeSession& session) const;

    FakeHttpServer m_http;
    int m_tokenSerial = 0;
    QByteArray m_tokenSalt;
    QStringList m_issued;
    QSet<QString> m_validAccess;
    QSet<QString> m_validRefresh;
    std::optional<FakeSession> m_latest;
    QJsonObject m_user;

    bool m_refreshHeld = false;
    std::chrono::milliseconds m_refreshDelay{0};
    QList<FakeResponse> m_refreshFailures;
    bool m_refreshFailsForever = false;
    FakeResponse m_foreverFailure;
    FakeHandler m_refreshOverride;

    struct Script {
        QList<FakeResponse> answers;
        int next = 0;
    };
    QHash<QString, Script> m_scripts;

    std::function<std::chrono::microseconds()> m_leaseNow;
    std::chrono::seconds m_leaseTtl{60};
    QHash<QString, QString> m_deviceNames;
    QString m_leaseProfile = QStringLiteral("Main");
    QList<FakeLease> m_leases;
    int m_leaseSerial = 0;
    bool m_leaseStartsHeld = false;
    bool m_omitLeaseIds = false;

    QJsonArray m_favorites;
    QJsonArray m_progress;
    std::optional<QString> m_repeatCursor;
    std::optional<std::pair<int, FakeResponse>> m_failPage;
};

} // namespace ostrel::test
