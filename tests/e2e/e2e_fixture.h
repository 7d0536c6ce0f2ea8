// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers
#pragma once

// What the end-to-end scenarios share: the fixture that starts the program on its own X server and
// home against the sources served on 127.0.0.1, and the local account and source servers.

#include "support/e2e_app.h"
#include "support/e2e_sources.h"
#include "support/media_fixtures.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <memory>

namespace ostrel::test {

using namespace std::chrono_literals;

class EndToEnd : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(MediaFixtures::ffmpegAvailable());
        sources = std::make_unique<E2eSources>(MediaFixtures::shared().mpegTs(30));
        ASSERT_TRUE(sources->start());
        const QString test = QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name());
        app = std::make_unique<E2eApp>(QStringLiteral(OSTREL_E2E_PROGRAM), root.path(),
                                       QStringLiteral(OSTREL_SCREENSHOT_DIR "/e2e_") + test);
    }

    // First start: the terms, no account, then the sources step.
    void onboard()
    {
        app->start();
        app->click(QStringLiteral("legal:accept"));
        app->click(QStringLiteral("landing:guest"));
        app->waitShown(QStringLiteral("route:onboarding-sources"));
    }

    // From the type picker to the result page of the new source.
    void addM3u() { addM3uOn(*app); }
    void addM3uOn(E2eApp& on)
    {
        on.click(QStringLiteral("source-type:m3u"));
        on.click(QStringLiteral("m3u:name"));
        on.type(QStringLiteral("Ma liste"));
        on.click(QStringLiteral("m3u:url"));
        on.type(sources->playlistUrl());
        on.click(QStringLiteral("source-form:submit"));
        expectAdded(on, int(E2eSources::playlistChannels().size()));
    }

    void addXtream() { addXtreamOn(*app); }
    // From Settings the form closes on the list itself: `toResult` false.
    void addXtreamOn(E2eApp& on, bool toResult = true)
    {
        on.click(QStringLiteral("source-type:xtream"));
        on.click(QStringLiteral("xtream:name"));
        on.type(QStringLiteral("Mon panel"));
        on.click(QStringLiteral("xtream:base_url"));
        on.type(sources->origin());
        on.click(QStringLiteral("xtream:username"));
        on.type(sources->panelUsername());
        on.click(QStringLiteral("xtream:password"));
        on.type(sources->panelPassword());
        on.click(QStringLiteral("source-form:submit"));
        if (toResult)
            expectAdded(on, int(E2eSources::panelChannels().size()));
    }

    void expectAdded(E2eApp& on, int channels)
    {
        on.waitShown(QStringLiteral("add-result:outcome"), 90s);
        const E2eItem count = on.waitText(QString::number(channels), 60s);
        on.screenshot(QStringLiteral("added"));
        EXPECT_TRUE(count.shown());
    }

    // Onboarding with the playlist, ending on the Live page.
    void startWithPlaylist()
    {
        onboard();
        app->click(QStringLiteral("onboarding-sources:add"));
        addM3u();
        app->click(QStringLiteral("add-result:explore"));
        openLive();
    }

    void openLive()
    {
        app->click(QStringLiteral("desktop-header:live"));
        app->waitShown(QStringLiteral("route:live"));
    }

    // The channel rows the open picker shows.
    QList<E2eItem> pickerChannels() const { return app->items(QStringLiteral("player:live-channel-picker:channel:")); }

    // The open picker once its panel has slid in.
    void waitPicker() { app->waitSettled(QStringLiteral("live:picker-panel")); }

    QString playingTitle() const { return app->item(QStringLiteral("player:headline-title")).text(); }

    // Picks a channel of the open picker by a click and waits for the player to show it.
    QString playFromPicker(int row)
    {
        waitPicker();
        app->waitUntil(QStringLiteral("the picker lists channels"), [&] { return pickerChannels().size() > row; });
        const QString before = playingTitle();
        const E2eItem channel = pickerChannels().at(row);
        app->clickAt(channel.rect().center());
        app->waitGone(QStringLiteral("live:channel-picker"));
        app->waitUntil(
            QStringLiteral("the picked channel plays"),
            [&] {
                const QString now = playingTitle();
                return !now.isEmpty() && now != before;
            },
            60s);
        return playingTitle();
    }

    // Settings → Sources → the first source.
    void openFirstSource()
    {
        app->click(QStringLiteral("desktop-header:settings"));
        app->waitShown(QStringLiteral("route:settings"));
        app->clickText(QStringLiteral("Sources"));
        app->waitShown(QStringLiteral("route:settings-sources"));
        app->waitUntil(QStringLiteral("the source is listed"),
                       [&] { return !app->items(QStringLiteral("source-row:")).isEmpty(); });
        app->clickAt(app->items(QStringLiteral("source-row:")).first().rect().center());
        app->waitShown(QStringLiteral("source-detail:sync"));
    }

    // "Sync catalog" `times` times, each waiting for the list to be fetched again and the row to
    // be ready for the next.
    void syncFirstSource(const QString& fetchKey, int times)
    {
        for (int i = 0; i < times; ++i) {
            const int before = sources->requestCount(fetchKey);
            app->waitUntil(QStringLiteral("\"Sync catalog\" can be used"), [&] {
                return app->item(QStringLiteral("source-detail:sync"))
                    .json.value(QStringLiteral("enabled"))
                    .toBool(true);
            });
            app->click(QStringLiteral("source-detail:sync"));
            app->waitUntil(
                QStringLiteral("sync %1 fetches the catalogue").arg(i + 1),
                [&] { return sources->requestCount(fetchKey) > before; }, 60s);
            app->screenshot(QStringLiteral("sync-%1").arg(i + 1));
        }
        // The indexing after the last fetch has its time to run (and to fail) before the next step.
        app->waitUntil(
            QStringLiteral("the last sync ends"),
            [&] { return app->item(QStringLiteral("source-detail:sync")).shown(); }, 60s);
    }

    TempDir root;
    std::unique_ptr<E2eSources> sources;
    std::unique_ptr<E2eApp> app;
};

// The local account server, which also serves the metadata the home's feed is made of; the
// program started after it reaches it through the environment it inherits.
class LocalAccountServer {
public:
    bool start()
    {
        m_process.setProgram(QStringLiteral(OSTREL_ACCOUNT_SERVER));
        m_process.setArguments({QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--memory"),
                                QStringLiteral("--fast-passwords")});
        m_process.start();
        if (!m_process.waitForStarted(10000))
            return false;
        QElapsedTimer timer;
        timer.start();
        while (!m_process.canReadLine() && timer.elapsed() < 20000)
            m_process.waitForReadyRead(200);
        const QJsonObject ready = QJsonDocument::fromJson(m_process.readLine()).object();
        origin = ready.value(QStringLiteral("origin")).toString();
        if (origin.isEmpty())
            return false;
        qputenv("OSTREL_API_BASE", origin.toUtf8());
        qputenv("OSTREL_IMAGE_BASE", origin.toUtf8());
        // It publishes the legal documents too.
        qputenv("OSTREL_LEGAL_BASE", origin.toUtf8());
        return true;
    }
    // The last code the server mailed for the purpose ("email-verification", ...), waiting for it.
    QString mailedCode(const QString& purpose)
    {
        const QRegularExpression pattern(QStringLiteral("your %1 code is (\\d{6})").arg(purpose));
        return lastMatch(pattern);
    }
    // The device code the server gave out last.
    QString deviceCode() { return lastMatch(QRegularExpression(QStringLiteral("device sign-in code ([A-Z0-9-]+)"))); }
    // Approves a device code for the account, as a phone would.
    bool approve(const QString& code, const QString& email)
    {
        m_process.write(QStringLiteral("approve %1 %2\n").arg(code, email).toUtf8());
        m_process.waitForBytesWritten(5000);
        return !lastMatch(QRegularExpression(QStringLiteral("account-server: (approved)"))).isEmpty();
    }
    // One line to the server's console ("simkl CODE" links a pending code).
    void command(const QString& line)
    {
        m_process.write((line + QLatin1Char('\n')).toUtf8());
        m_process.waitForBytesWritten(5000);
    }
    ~LocalAccountServer()
    {
        qunsetenv("OSTREL_API_BASE");
        qunsetenv("OSTREL_IMAGE_BASE");
        qunsetenv("OSTREL_LEGAL_BASE");
        stop();
    }
    void stop()
    {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
    // An account made on the server as another device would, with its first profile.
    bool registerAccount(const QString& email, const QString& password)
    {
        QNetworkAccessManager network;
        QNetworkRequest request(QUrl(origin + QStringLiteral("/v1/auth/register")));
        request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
        QNetworkReply* reply = network.post(request, QJsonDocument(QJsonObject{{QStringLiteral("email"), email},
                                                                               {QStringLiteral("password"), password}})
                                                         .toJson());
        QEventLoop loop;
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        QTimer::singleShot(20000, &loop, &QEventLoop::quit);
        loop.exec();
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        reply->deleteLater();
        return status == 201;
    }
    // The sources the server holds for an account, as another device signing in would read them;
    // -1 when it cannot be read.
    int sourceCount(const QString& email, const QString& password)
    {
        QNetworkAccessManager network;
        const auto send = [&](QNetworkReply* reply) {
            QEventLoop loop;
            QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
            QTimer::singleShot(20000, &loop, &QEventLoop::quit);
            loop.exec();
            const QJsonObject answer = QJsonDocument::fromJson(reply->readAll()).object();
            reply->deleteLater();
            return answer;
        };
        QNetworkRequest login(QUrl(origin + QStringLiteral("/v1/auth/login")));
        login.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
        const QString token =
            send(network.post(login, QJsonDocument(QJsonObject{{QStringLiteral("email"), email},
                                                               {QStringLiteral("password"), password}})
                                         .toJson()))
                .value(QStringLiteral("tokens"))
                .toObject()
                .value(QStringLiteral("access_token"))
                .toString();
        if (token.isEmpty())
            return -1;
        QNetworkRequest bootstrap(QUrl(origin + QStringLiteral("/v1/me/bootstrap")));
        bootstrap.setRawHeader("Authorization", "Bearer " + token.toUtf8());
        const QJsonObject answer = send(network.get(bootstrap));
        return answer.contains(QStringLiteral("sources"))
                   ? int(answer.value(QStringLiteral("sources")).toArray().size())
                   : -1;
    }
    QString origin;

private:
    QString lastMatch(const QRegularExpression& pattern)
    {
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < 20000) {
            m_process.waitForReadyRead(100);
            m_log += QString::fromUtf8(m_process.readAllStandardError());
            QString last;
            for (QRegularExpressionMatchIterator it = pattern.globalMatch(m_log); it.hasNext();)
                last = it.next().captured(1);
            if (!last.isEmpty())
                return last;
        }
        return {};
    }

    QProcess m_process;
    QString m_log;
};

// The local source server (tools/source-server): a panel and a playlist offering the films and
// series of the local metadata catalogue under their names, with two-minute films. Its password
// is made for the run.
class LocalSourceServer {
public:
    bool start(const QString& mediaFolder, const QStringList& options = {})
    {
        password = QString::number(QRandomGenerator::system()->generate64(), 36);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("OSTREL_SOURCE_SERVER_PASSWORD"), password);
        m_process.setProcessEnvironment(env);
        m_process.setProgram(QStringLiteral(OSTREL_SOURCE_SERVER));
        m_process.setArguments(
            QStringList{QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--media"), mediaFolder} +
            options);
        m_process.start();
        if (!m_process.waitForStarted(10000))
            return false;
        QElapsedTimer timer;
        timer.start();
        // The first start makes the media with ffmpeg.
        while (!m_process.canReadLine() && m_process.state() != QProcess::NotRunning && timer.elapsed() < 120000)
            m_process.waitForReadyRead(200);
        const QJsonObject ready = QJsonDocument::fromJson(m_process.readLine()).object();
        panel = ready.value(QStringLiteral("xtream")).toString();
        username = ready.value(QStringLiteral("username")).toString();
        playlist = ready.value(QStringLiteral("m3u")).toString();
        addonEmail = ready.value(QStringLiteral("addonEmail")).toString();
        addon = ready.value(QStringLiteral("addon")).toString();
        return !panel.isEmpty() && !playlist.isEmpty();
    }
    ~LocalSourceServer()
    {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
    QString panel;
    QString username;
    QString password;
    QString playlist;
    // The address of the add-on account it also answers for (with `password`).
    QString addonEmail;
    // The manifest of the add-on it also is.
    QString addon;

private:
    QProcess m_process;
};

// Starts the program on a surface ("desktop", "mobile" or "tv"), as its settings override says.
void startOn(E2eApp& app, const QString& surface);

// From a first start: the terms accepted and an account made by e-mail, up to the onboarding's
// sources step. A non-empty `shot` is the picture of the filled form.
void signUp(E2eApp& app, const QString& email, const QString& password, const QString& shot = {});

// From a first start: the terms accepted and the sign-in form filled and sent.
void signIn(E2eApp& app, const QString& email, const QString& password, const QString& shot = {});

// The first profile named on its onboarding step, up to the desktop home.
void nameFirstProfile(E2eApp& app, const QString& name);

// Started on TV and, by the remote only, from the home through the rail's Settings to the index's
// `entry` ("settings:advanced"), whose page `route` shows.
void openTvSettings(E2eApp& app, const QString& entry, const QString& route);

// Started on the phone and, by taps, from its bottom bar's Settings to the index's entry reading
// `entry` ("Advanced"), whose page `route` shows.
void openPhoneSettings(E2eApp& app, const QString& entry, const QString& route);

// Seconds played, read from the player's "m:ss / m:ss".
int playedSeconds(const QString& time);

// Signed up on the local account server (a profile keeps where its titles stopped), with each
// local panel added in the onboarding, and the first profile named: the desktop home follows.
void signUpWithPanels(E2eApp& app, const QList<const LocalSourceServer*>& panels);

// Opens the title whose suggestion's name ends with `id`, from the desktop search field.
void openSuggested(E2eApp& app, const QString& query, const QString& id,
                   const QString& field = QStringLiteral("desktop-header:search"));

} // namespace ostrel::test
