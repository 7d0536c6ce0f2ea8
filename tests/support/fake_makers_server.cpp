// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "support/fake_makers_server.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRandomGenerator>

#include <algorithm>
#include <chrono>
#include <memory>

namespace ostrel::test {

namespace {

// Plays the makers' server for tests: routes on one HTTP fake end in handlers that read and change
// the state kept here. issueSession() fills the sets of valid access and refresh tokens,
// requireBearer() routes check the first and answerRefresh() spends from the second. Leases and
// profile lists sit behind the same bearer check and answer from their own members. Handlers look
// at that state when a request arrives, so expiring a token or stopping a lease affects routes
// registered earlier. Holds and delays are attached to an answer already decided, so state has
// changed before the client sees it.
QByteArray compact(const QJsonObject& object) { return QJsonDocument(object).toJson(QJsonDocument::Compact); }

QString bearerToken(const RecordedRequest& request)
{
    // The match is exact, with a capital B and one space, 7 characters in all. Any other scheme
    // gives an empty string, which is never in the set of valid tokens and so ends in a 401.
    const QByteArray value = request.header("Authorization");
    if (!value.startsWith("Bearer "))
        return {};
    return QString::fromUtf8(value.mid(7));
}

} // namespace

QJsonObject FakeSession::tokensJson() const
{
    return QJsonObject{
        {QStringLiteral("access_token"), accessToken},
        {QStringLiteral("refresh_token"), refreshToken},
        {QStringLiteral("token_type"), tokenType},
        {QStringLiteral("expires_in"), expiresIn},
    };
}

// The scheme comes from tokenType, while bearerToken() accepts only "Bearer ", so a session whose
// type was changed produces a header the fake refuses.
QByteArray FakeSession::authorization() const { return (tokenType + QLatin1Char(' ') + accessToken).toUtf8(); }

FakeMakersServer::FakeMakersServer()
    : m_tokenSalt(QByteArray::number(QRandomGenerator::global()->generate(), 36))
    , m_user{{QStringLiteral("id"), QStringLiteral("user-1")},
             {QStringLiteral("email"), QStringLiteral("someone@example.com")},
             {QStringLiteral("created_at"), QStringLiteral("2025-01-01T00:00:00Z")}}
{
    m_http.route("POST", kRefreshPath, [this](const RecordedRequest& request) { return answerRefresh(request); });
}

QString FakeMakersServer::baseAddress() const { return QString::fromLatin1(m_http.origin()); }

// Both kinds share one serial, so the first session gets "fake-secret-access-1-<salt>" and
// "fake-secret-refresh-2-<salt>". The serial keeps tokens of one server distinct; the random salt
// is there to tell apart those of different servers.
QString FakeMakersServer::newToken(const char* kind)
{
    const QString token = QString::fromLatin1(kFakeTokenPrefix) + QLatin1String(kind) + QLatin1Char('-') +
                          QString::number(++m_tokenSerial) + QLatin1Char('-') + QString::fromLatin1(m_tokenSalt);
    // Entries stay here after a token is expired or revoked, so a search for leaked tokens also
    // covers dead ones.
    m_issued << token;
    return token;
}

// Earlier sessions stay valid; only m_latest is replaced. Its expiresIn is merely announced: no
// timer here ends a token, a test has to call expireAccessToken() or expireAccessTokens().
FakeSession FakeMakersServer::issueSession(int expiresIn)
{
    FakeSession session;
    session.accessToken = newToken("access");
    session.refreshToken = newToken("refresh");
    session.expiresIn = expiresIn;
    m_validAccess.insert(session.accessToken);
    m_validRefresh.insert(session.refreshToken);
    m_latest = session;
    return session;
}

void FakeMakersServer::expireAccessToken(const QString& accessToken) { m_validAccess.remove(accessToken); }

// Refresh tokens are left alone, so a client can still recover through a refresh.
void FakeMakersServer::expireAccessTokens() { m_validAccess.clear(); }

void FakeMakersServer::revokeRefreshToken(const QString& refreshToken) { m_validRefresh.remove(refreshToken); }

bool FakeMakersServer::isAccessTokenValid(const QString& accessToken) const
{
    return m_validAccess.contains(accessToken);
}

bool FakeMakersServer::isRefreshTokenValid(const QString& refreshToken) const
{
    return m_validRefresh.contains(refreshToken);
}

QStringList FakeMakersServer::issuedTokens() const { return m_issued; }

void FakeMakersServer::holdRefresh()
{
    m_refreshHeld = true;
    // Closes the gate again in case an earlier releaseRefresh() opened it; the flag alone only
    // makes new answers wait at it.
    m_http.reset(kRefreshGate);
}

void FakeMakersServer::releaseRefresh()
{
    m_refreshHeld = false;
    m_http.release(kRefreshGate);
}

// Calls add up: failures queued with a count are used first, then the permanent one applies until
// stopFailingRefresh(). A count of 0 queues nothing.
void FakeMakersServer::failRefresh(FakeResponse response, int count)
{
    if (count < 0) {
        m_refreshFailsForever = true;
        m_foreverFailure = std::move(response);
        return;
    }
    for (int i = 0; i < count; ++i)
        m_refreshFailures << response;
}

FakeResponse FakeMakersServer::tokenAnswer(const FakeSession& session) const
{
    return FakeResponse::json(compact(QJsonObject{
        {QStringLiteral("tokens"), session.tokensJson()},
        {QStringLiteral("user"), m_user},
    }));
}

// The order of the branches is the priority: queued failures, the permanent failure, the override,
// then the real token check. The two failure branches return without touching the token sets, so
// the client's refresh token survives and a later retry with it can succeed.
FakeResponse FakeMakersServer::answerRefresh(const RecordedRequest& request)
{
    FakeResponse answer;
    if (!m_refreshFailures.isEmpty()) {
        answer = m_refreshFailures.takeFirst();
    } else if (m_refreshFailsForever) {
        answer = m_foreverFailure;
    } else if (m_refreshOverride) {
        answer = m_refreshOverride(request);
    } else {
        // A body that is not a JSON object parses to an empty object, so it gets the same 401 as a
        // missing or unknown token.
        const QJsonObject body = QJsonDocument::fromJson(request.body).object();
        const QString refreshToken = body.value(QStringLiteral("refresh_token")).toString();
        if (refreshToken.isEmpty() || !m_validRefresh.contains(refreshToken)) {
            answer = errorObject(401, QStringLiteral("INVALID_REFRESH_TOKEN"), QStringLiteral("Refresh token refused"));
        } else {
            // Refresh tokens rotate: the one just used is spent.
            m_validRefresh.remove(refreshToken);
            // The announced lifetime carries over: after issueSession(60) each refreshed pair also
            // says 60.
            answer = tokenAnswer(issueSession(m_latest ? m_latest->expiresIn : 900));
        }
    }
    // Applied after the answer is chosen, so failures and overrides are delayed and held too. With
    // no delay set, a delay the answer brought itself is kept.
    if (m_refreshDelay.count() > 0)
        answer.headDelay = m_refreshDelay;
    if (m_refreshHeld)
        answer.headGate = kRefreshGate;
    return answer;
}

void FakeMakersServer::script(const QByteArray& method, const QString& path, QList<FakeResponse> answers)
{
    // An empty list would make the index computed in the handler -1.
    Q_ASSERT(!answers.isEmpty());
    const QString key = QString::fromLatin1(method) + QLatin1Char(' ') + path;
    // Scripting the same method and path again replaces the answers and starts from the first one.
    m_scripts.insert(key, Script{std::move(answers), 0});
    m_http.route(method, path, [this, key](const RecordedRequest&) {
        // Looked up by key on each request, because a reference kept in the handler could dangle
        // once another script() call makes the hash grow.
        Script& script = m_scripts[key];
        // With two answers, successive requests get index 0, 1, 1 and so on.
        const int at = std::min(script.next, int(script.answers.size()) - 1);
        ++script.next;
        return script.answers.at(at);
    });
}

void FakeMakersServer::script(const QByteArray& method, const QString& path, FakeResponse answer)
{
    script(method, path, QList<FakeResponse>{std::move(answer)});
}

void FakeMakersServer::requireBearer(const QByteArray& method, const QString& path, FakeResponse ok)
{
    requireBearer(method, path, [ok = std::move(ok)](const RecordedRequest&) { return ok; });
}

void FakeMakersServer::requireBearer(const QByteArray& method, const QString& path, FakeHandler ok)
{
    // `ok` runs only after the token check, so a handler with side effects, such as a lease start,
    // does nothing on a 401.
    m_http.route(method, path, [this, ok = std::move(ok)](const RecordedRequest& request) {
        if (!m_validAccess.contains(bearerToken(request)))
            return unauthorized();
        return ok(request);
    });
}

QList<RecordedRequest> FakeMakersServer::requests(const QString& path) const
{
    QList<RecordedRequest> out;
    for (const RecordedRequest& request : m_http.requests()) {
        if (request.path == path)
            out << request;
    }
    return out;
}

// Lease times are stored as readings of this clock, so set a test clock before creating leases;
// readings from two clocks can't be compared.
std::chrono::microseconds FakeMakersServer::leaseNow() const
{
    if (m_leaseNow)
        return m_leaseNow();
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::system_clock::now().time_since_epoch());
}

bool FakeMakersServer::isLeaseLive(const FakeLease& lease) const
{
    // The limit is exclusive: with 60 seconds to live, a lease last seen at 0 is live at 59 s and
    // expired at 60 s. The time to live is read at each check, so changing it also affects
    // existing leases.
    return !lease.stopped && leaseNow() - lease.lastSeen < m_leaseTtl;
}

void FakeMakersServer::serveLeases()
{
    requireBearer("POST", QStringLiteral("/v1/playback/lease/start"),
                  [this](const RecordedRequest& request) { return answerLeaseStart(request); });
    // The wildcard also covers "start", but answerLeaseAction() finds no action part in that path
    // and would answer 404, so starts need their own route.
    requireBearer("POST", QStringLiteral("/v1/playback/lease/*"),
                  [this](const RecordedRequest& request) { return answerLeaseAction(request); });
}

// Adds without looking for a live lease, so a test can create several; the one-holder rule is in
// answerLeaseStart(), which also grants through here. Ids count up and are not reused.
QString FakeMakersServer::addForeignLease(const QString& deviceId, const QString& profileName)
{
    FakeLease lease{QStringLiteral("lease-%1").arg(++m_leaseSerial), deviceId, profileName, leaseNow(), false};
    m_leases << lease;
    return lease.id;
}

void FakeMakersServer::holdLeaseStarts(bool held)
{
    // Passing false only lets new starts through unheld; those already waiting still need
    // releaseLeaseStarts(). That call in turn leaves this flag set.
    m_leaseStartsHeld = held;
    if (held)
        m_http.reset(kLeaseGate);
}

QStringList FakeMakersServer::liveLeases() const
{
    QStringList out;
    for (const FakeLease& lease : m_leases) {
        if (isLeaseLive(lease))
            out << lease.id;
    }
    return out;
}

FakeResponse FakeMakersServer::answerLeaseStart(const RecordedRequest& request)
{
    FakeResponse answer;
    // Takes the first live lease in order of creation. The requesting device is not compared, so a
    // second start from the holder itself also conflicts.
    const auto holder =
        std::find_if(m_leases.cbegin(), m_leases.cend(), [this](const FakeLease& lease) { return isLeaseLive(lease); });
    if (holder != m_leases.cend()) {
        const QJsonObject details{
            {QStringLiteral("device"), m_deviceNames.value(holder->deviceId, holder->deviceId)},
            {QStringLiteral("profile"), holder->profileName},
        };
        answer = errorObject(409, QStringLiteral("PLAYBACK_CONFLICT"),
                             QStringLiteral("This account is already playing on another device"), details);
    } else {
        const QJsonObject body = QJsonDocument::fromJson(request.body).object();
        const QString deviceId = QString::fromUtf8(request.header("X-Ostrel-Device-Id"));
        const QString id = addForeignLease(deviceId, m_leaseProfile);
        // The expiry text is fixed and plays no part in whether the lease is live; isLeaseLive()
        // decides that.
        QJsonObject reply{{QStringLiteral("playback_kind"), body.value(QStringLiteral("playback_kind"))},
                          {QStringLiteral("expires_at"), QStringLiteral("2030-01-01T00:00:00Z")}};
        if (body.contains(QStringLiteral("source_id")))
            reply.insert(QStringLiteral("source_id"), body.value(QStringLiteral("source_id")));
        // The lease exists even when its id is left out, so it blocks the next start until it
        // expires.
        if (!m_omitLeaseIds)
            reply.insert(QStringLiteral("lease_id"), id);
        answer = FakeResponse::json(compact(reply));
    }
    // Conflicts are held as well as grants.
    if (m_leaseStartsHeld)
        answer.headGate = kLeaseGate;
    return answer;
}

FakeResponse FakeMakersServer::answerLeaseAction(const RecordedRequest& request)
{
    static const QString prefix = QStringLiteral("/v1/playback/lease/");
    // For "/v1/playback/lease/lease-1/stop" the rest is "lease-1/stop", which splits into id
    // "lease-1" and action "stop".
    QString rest = request.path.mid(prefix.size());
    const qsizetype slash = rest.lastIndexOf(QLatin1Char('/'));
    const QString action = slash < 0 ? QString() : rest.mid(slash + 1);
    const QString id = slash < 0 ? rest : rest.left(slash);
    if (action != QLatin1String("heartbeat") && action != QLatin1String("stop"))
        return errorObject(404, QStringLiteral("NOT_FOUND"), QStringLiteral("No such route"));
    for (FakeLease& lease : m_leases) {
        // A heartbeat can't revive a stopped or expired lease: it is skipped here and the request
        // ends in the 404 below.
        if (lease.id != id || !isLeaseLive(lease))
            continue;
        if (action == QLatin1String("stop"))
            lease.stopped = true;
        else
            lease.lastSeen = leaseNow();
        return noContent();
    }
    return errorObject(404, QStringLiteral("NOT_FOUND"), QStringLiteral("Lease not found"));
}

void FakeMakersServer::serveProfileLists(QJsonArray favorites, QJsonArray progress)
{
    m_favorites = std::move(favorites);
    m_progress = std::move(progress);
    // The handlers read the members on each request, so a later call with new lists changes what
    // is served.
    requireBearer("GET", QStringLiteral("/v1/profile/favorites"),
                  [this](const RecordedRequest& request) { return answerProfileList(request, m_favorites); });
    requireBearer("GET", QStringLiteral("/v1/profile/progress"),
                  [this](const RecordedRequest& request) { return answerProfileList(request, m_progress); });
}

// With 5 items and a limit of 2, the pages start at 0, 2 and 4 with next cursors "2" and "4"; the
// last holds one item and no cursor. A start past the end gives an empty page.
FakeResponse FakeMakersServer::answerProfileList(const RecordedRequest& request, const QJsonArray& items)
{
    bool ok = false;
    int limit = request.query.queryItemValue(QStringLiteral("limit")).toInt(&ok);
    if (!ok || limit <= 0)
        limit = 100;
    // A missing, non-numeric or negative cursor reads as 0, the first page.
    const int start = std::max(0, request.query.queryItemValue(QStringLiteral("cursor")).toInt());
    // Matches only the exact start of a page, so with a limit of 2 an index of 3 is not hit by
    // following the cursors. It stays set and fails every request for that page.
    if (m_failPage && m_failPage->first == start)
        return m_failPage->second;
    QJsonArray page;
    for (int i = start; i < std::min<int>(start + limit, int(items.size())); ++i)
        page.append(items.at(i));
    QJsonObject reply{{QStringLiteral("items"), page}};
    // Takes precedence over the real cursor and is sent even with the last page, so a client that
    // only waits for the cursor to vanish never finishes.
    if (m_repeatCursor)
        reply.insert(QStringLiteral("next_cursor"), *m_repeatCursor);
    else if (start + limit < items.size())
        reply.insert(QStringLiteral("next_cursor"), QString::number(start + limit));
    return FakeResponse::json(compact(reply));
}

FakeResponse FakeMakersServer::errorObject(int status, const QString& code, const QString& message,
                                           const std::optional<QJsonValue>& details)
{
    QJsonObject error{{QStringLiteral("code"), code}, {QStringLiteral("message"), message}};
    // An absent value leaves the key out, while a JSON null is written as "details":null.
    if (details)
        error.insert(QStringLiteral("details"), *details);
    return FakeResponse::json(compact(QJsonObject{{QStringLiteral("error"), error}}), status);
}

FakeResponse FakeMakersServer::unauthorized()
{
    return errorObject(401, QStringLiteral("UNAUTHENTICATED"), QStringLiteral("Access token expired"));
}

FakeResponse FakeMakersServer::noContent()
{
    FakeResponse response;
    response.status = 204;
    // Clears the content type too, since a 204 has no body to describe.
    response.contentType = {};
    return response;
}

FakeResponse FakeMakersServer::htmlPage(int status, QByteArray html)
{
    return FakeResponse::text(std::move(html), status).withContentType("text/html; charset=utf-8");
}

FakeResponse FakeMakersServer::jsonValue(const QJsonValue& value, int status)
{
    // QJsonDocument holds only objects and arrays; wrap and unwrap to write any value.
    QByteArray text = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    // Compact output has no whitespace around the brackets, so dropping one byte at each end
    // leaves the bare value: ["a"] becomes "a".
    text = text.mid(1, text.size() - 2);
    return FakeResponse::json(text, status);
}

// All hanging answers share one gate, so they can't be released one by one.
FakeResponse FakeMakersServer::hang() { return FakeResponse::json("{}").withHeadGate(kHangGate); }

} // namespace ostrel::test
