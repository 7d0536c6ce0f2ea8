// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include "support/fake_http_server.h"

#include <QByteArray>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>

struct sqlite3;

namespace ostrel::tools {

struct AccountServerOptions {
    quint16 port = 0; // 0: any free port
    QString databasePath = QStringLiteral(":memory:");
    int accessTokenSeconds = 900;
    int leaseSeconds = 60;
    int devicePollSeconds = 5;
    int passwordIterations = 120000; // PBKDF2-HMAC-SHA256
    bool testKnobs = false; // POST /_test/knobs may script answers per path
    qint64 maxMutationBytes = 1 << 20; // a larger mutations body is refused with 413
};

// The makers' server on 127.0.0.1: accounts, sessions, device sign-in, password and e-mail
// codes, profiles, the bootstrap, playback leases, sync, devices and the linked-service
// endpoints, with the metadata catalogue under /tmdb/ and its pictures under /t/p/.
// Codes meant for e-mail go to the log. Data lives in one SQLite file (":memory:" for tests).
class AccountServer {
public:
    explicit AccountServer(AccountServerOptions options);
    ~AccountServer();

    bool isListening() const { return m_http.isListening(); }
    QString origin() const { return QString::fromLatin1(m_http.origin()); }
    test::FakeHttpServer& http() { return m_http; }

    // Where mail and notices go (standard error by default).
    void setLog(std::function<void(const QString&)> log) { m_log = std::move(log); }

    // Approves (or refuses) a device sign-in code for an account; false when either is unknown.
    bool approveDevice(const QString& userCode, const QString& email);
    bool denyDevice(const QString& userCode);
    // Links the linked-service code of an account, as the service's own page would.
    bool approveSimkl(const QString& userCode);
    // Forgets a code not yet linked: the app's next poll is refused.
    bool refuseSimkl(const QString& userCode);
    // Reads one command line ("approve CODE EMAIL", "deny CODE", "simkl CODE", "simkl-refuse CODE"); answers a reply.
    QString runCommand(const QString& line);

private:
    using Row = QVariantMap;
    // One authorised or open request as the handlers see it.
    struct Request {
        const test::RecordedRequest& http;
        QJsonObject body;
        QStringList args; // the <id> parts of the path
        qint64 userId = 0;
        qint64 sessionId = 0;
        QString profileId; // selected with the session
        QString deviceId;
    };
    using Handler = std::function<test::FakeResponse(Request&)>;
    struct Route {
        QByteArray method;
        QStringList pattern; // path segments, "*" for an id
        bool authorised;
        Handler handler;
    };
    // A scripted answer for a path: its status, a delay, a hang, a cut, broken JSON, a stuck cursor,
    // refused ops; after a number of answers let through.
    struct Knob {
        int status = 0;
        int delayMs = 0;
        bool hang = false;
        qint64 cutAfter = -1;
        bool badJson = false;
        QString repeatCursor;
        int times = -1; // answers left; -1 for ever
        int skip = 0; // answers let through untouched first
        bool rejectOps = false; // every op of a mutations request is refused (nothing applied)
    };

    test::FakeResponse dispatch(const test::RecordedRequest& request);
    test::FakeResponse applyKnob(const QString& path, test::FakeResponse response);
    test::FakeResponse setKnob(const test::RecordedRequest& request);
    void addRoutes();

    // Storage helpers.
    void exec(const char* sql);
    QList<Row> query(const char* sql, const QVariantList& values = {});
    qint64 run(const char* sql, const QVariantList& values = {});

    // Accounts and sessions.
    QByteArray hashPassword(const QString& password, const QByteArray& salt) const;
    bool checkPassword(qint64 userId, const QString& password);
    QJsonObject userJson(qint64 userId);
    QJsonObject issueSession(qint64 userId, const QString& deviceId);
    void createFirstProfile(qint64 userId, const QString& email);
    QString newCode(const QString& email, const QString& purpose);
    test::FakeResponse checkCode(const QString& email, const QString& purpose, const QString& code, qint64* userId);
    QJsonObject profileJson(const Row& row) const;
    QJsonObject profileSnapshot(qint64 userId, const QString& profileId);
    QJsonArray recordsOf(qint64 userId, const QString& profileId, const QString& kind);
    qint64 putRecord(qint64 userId, const QString& profileId, const QString& kind, const QJsonObject& identity,
                     const QJsonValue& data, bool deleted, const QString& device, const QString& writtenAt = {});
    void bump(qint64 userId);
    void announceSimkl(qint64 userId, bool connected, const QString& device);

    AccountServerOptions m_options;
    test::FakeHttpServer m_http;
    sqlite3* m_db = nullptr;
    QList<Route> m_routes;
    QHash<QString, Knob> m_knobs;
    std::function<void(const QString&)> m_log;
    QHash<qint64, int> m_eventRound; // per account: the gate the open event streams wait at
    // Per account and device: the round its last stream waited for. A stream ends with the bump
    // that releases it; one opened again after further bumps gets one at once, or the changes
    // made while it was away would wake nobody.
    QHash<QPair<qint64, QString>, int> m_eventWaited;
};

} // namespace ostrel::tools
