#include "support/fake_makers_server.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRandomGenerator>

#include <memory>

namespace ostrel::test {

namespace {

QByteArray compact(const QJsonObject& object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

QString bearerToken(const RecordedRequest& request)
{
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

QByteArray FakeSession::authorization() const
{
    return (tokenType + QLatin1Char(' ') + accessToken).toUtf8();
}

FakeMakersServer::FakeMakersServer()
    : m_tokenSalt(QByteArray::number(QRandomGenerator::global()->generate(), 36)),
      m_user{{QStringLiteral("id"), QStringLiteral("user-1")},
             {QStringLiteral("email"), QStringLiteral("someone@example.com")},
             {QStringLiteral("created_at"), QStringLiteral("2025-01-01T00:00:00Z")}}
{
    m_http.route("POST", kRefreshPath, [this](const RecordedRequest& request) { return answerRefresh(request); });
}

QString FakeMakersServer::baseAddress() const
{
    return QString::fromLatin1(m_http.origin());
}

QString FakeMakersServer::newToken(const char* kind)
{
    const QString token = QString::fromLatin1(kFakeTokenPrefix) + QLatin1String(kind) + QLatin1Char('-')
        + QString::number(++m_tokenSerial) + QLatin1Char('-') + QString::fromLatin1(m_tokenSalt);
    m_issued << token;
    return token;
}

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

void FakeMakersServer::expireAccessToken(const QString& accessToken)
{
    m_validAccess.remove(accessToken);
}

void FakeMakersServer::expireAccessTokens()
{
    m_validAccess.clear();
}

void FakeMakersServer::revokeRefreshToken(const QString& refreshToken)
{
    m_validRefresh.remove(refreshToken);
}

bool FakeMakersServer::isAccessTokenValid(const QString& accessToken) const
{
    return m_validAccess.contains(accessToken);
}

bool FakeMakersServer::isRefreshTokenValid(const QString& refreshToken) const
{
    return m_validRefresh.contains(refreshToken);
}

QStringList FakeMakersServer::issuedTokens() const
{
    return m_issued;
}

void FakeMakersServer::holdRefresh()
{
    m_refreshHeld = true;
    m_http.reset(kRefreshGate);
}

void FakeMakersServer::releaseRefresh()
{
    m_refreshHeld = false;
    m_http.release(kRefreshGate);
}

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
        const QJsonObject body = QJsonDocument::fromJson(request.body).object();
        const QString refreshToken = body.value(QStringLiteral("refresh_token")).toString();
        if (refreshToken.isEmpty() || !m_validRefresh.contains(refreshToken)) {
            answer = errorObject(401, QStringLiteral("INVALID_REFRESH_TOKEN"), QStringLiteral("Refresh token refused"));
        } else {
            // Refresh tokens rotate: the one just used is spent.
            m_validRefresh.remove(refreshToken);
            answer = tokenAnswer(issueSession(m_latest ? m_latest->expiresIn : 900));
        }
    }
    if (m_refreshDelay.count() > 0)
        answer.headDelay = m_refreshDelay;
    if (m_refreshHeld)
        answer.headGate = kRefreshGate;
    return answer;
}

void FakeMakersServer::script(const QByteArray& method, const QString& path, QList<FakeResponse> answers)
{
    Q_ASSERT(!answers.isEmpty());
    const QString key = QString::fromLatin1(method) + QLatin1Char(' ') + path;
    m_scripts.insert(key, Script{std::move(answers), 0});
    m_http.route(method, path, [this, key](const RecordedRequest&) {
        Script& script = m_scripts[key];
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

FakeResponse FakeMakersServer::errorObject(int status, const QString& code, const QString& message,
                                           const std::optional<QJsonValue>& details)
{
    QJsonObject error{{QStringLiteral("code"), code}, {QStringLiteral("message"), message}};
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
    text = text.mid(1, text.size() - 2);
    return FakeResponse::json(text, status);
}

FakeResponse FakeMakersServer::hang()
{
    return FakeResponse::json("{}").withHeadGate(kHangGate);
}

} // namespace ostrel::test
