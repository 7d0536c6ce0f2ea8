// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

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
namespace {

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

TEST_F(EndToEnd, M3uSourceSyncsThreeTimes)
{
    startWithPlaylist();
    app->screenshot(QStringLiteral("live"));
    openFirstSource();
    syncFirstSource(QStringLiteral("/playlist.m3u"), 3);
    app->quit();
}

TEST_F(EndToEnd, XtreamSourceSyncsThreeTimes)
{
    onboard();
    app->click(QStringLiteral("onboarding-sources:add"));
    addXtream();
    app->click(QStringLiteral("add-result:explore"));
    openLive();
    app->screenshot(QStringLiteral("live"));
    openFirstSource();
    syncFirstSource(QStringLiteral("get_live_streams"), 3);
    // The indexing of the French groups goes on after the syncs: the program keeps running it.
    openLive();
    waitPicker();
    playFromPicker(0);
    app->screenshot(QStringLiteral("playing"));
    app->quit();
}

TEST_F(EndToEnd, LivePicksAChannelAndZapsByKeys)
{
    startWithPlaylist();
    app->waitShown(QStringLiteral("live:channel-picker"));
    app->screenshot(QStringLiteral("picker"));
    const QString first = playFromPicker(0);
    app->screenshot(QStringLiteral("playing"));
    app->key(QStringLiteral("Down"));
    app->waitUntil(QStringLiteral("Down zaps to the next channel"), [&] { return playingTitle() != first; });
    app->screenshot(QStringLiteral("zapped"));
    app->key(QStringLiteral("Up"));
    app->waitUntil(QStringLiteral("Up zaps back"), [&] { return playingTitle() == first; });
    app->quit();
}

TEST_F(EndToEnd, PlayersPickerZaps)
{
    startWithPlaylist();
    app->waitShown(QStringLiteral("live:channel-picker"));
    const QString first = playFromPicker(0);
    // A move over the picture brings the controls back.
    app->moveTo(QPointF(900, 500));
    app->moveTo(QPointF(920, 520));
    app->click(QStringLiteral("player:overlay-live-channels"));
    waitPicker();
    app->screenshot(QStringLiteral("players-picker"));
    // On the desktop the player's picker plays a pick at once and stays open for the next one.
    app->waitUntil(QStringLiteral("the picker lists channels"), [&] { return pickerChannels().size() > 1; });
    app->clickAt(pickerChannels().at(1).rect().center());
    app->waitUntil(
        QStringLiteral("the picked channel plays"),
        [&] {
            const QString now = playingTitle();
            return !now.isEmpty() && now != first;
        },
        60s);
    EXPECT_TRUE(app->item(QStringLiteral("live:channel-picker")).shown()) << "the picker stays open";
    app->screenshot(QStringLiteral("zapped"));
    const QString second = playingTitle();
    app->key(QStringLiteral("Escape"));
    app->waitGone(QStringLiteral("live:channel-picker"));
    EXPECT_EQ(playingTitle(), second) << "closing the picker leaves the channel playing";
    app->quit();
}

TEST_F(EndToEnd, GroupsScrollByWheel)
{
    startWithPlaylist();
    waitPicker();
    // A long group scrolls by wheel as far as a plain list does (72 px a notch).
    app->clickText(QStringLiteral("Musique"));
    app->waitText(QStringLiteral("Musique 01"));
    const double top = app->waitSettled(QStringLiteral("live:picker-channels")).number("contentY");
    app->wheel(QStringLiteral("live:picker-channels"), 5);
    app->waitUntil(QStringLiteral("five wheel notches scroll the channels by 300 px or more"),
                   [&] { return app->item(QStringLiteral("live:picker-channels")).number("contentY") - top >= 300; });
    app->screenshot(QStringLiteral("wheel"));
    app->quit();
}

TEST_F(EndToEnd, PickerKeysPlayAChannel)
{
    startWithPlaylist();
    waitPicker();
    app->clickText(QStringLiteral("Infos"));
    app->waitText(QStringLiteral("Canal Nord"));
    app->key(QStringLiteral("Down"));
    app->key(QStringLiteral("Return"));
    app->waitUntil(QStringLiteral("Down and Enter play a channel"), [&] { return !playingTitle().isEmpty(); });
    app->screenshot(QStringLiteral("keys"));
    app->quit();
}

TEST_F(EndToEnd, FullScreenAndBack)
{
    startWithPlaylist();
    app->waitShown(QStringLiteral("live:channel-picker"));
    playFromPicker(0);
    const QJsonObject before = app->window();
    app->key(QStringLiteral("f"));
    app->waitUntil(QStringLiteral("F fills the screen"),
                   [&] { return app->window().value(QStringLiteral("fullScreen")).toBool(); });
    app->screenshot(QStringLiteral("full-screen"));
    app->key(QStringLiteral("Escape"));
    app->waitUntil(QStringLiteral("Escape leaves full screen"),
                   [&] { return !app->window().value(QStringLiteral("fullScreen")).toBool(); });
    app->waitUntil(QStringLiteral("the window is back to its size"), [&] {
        const QJsonObject now = app->window();
        return now.value(QStringLiteral("width")) == before.value(QStringLiteral("width")) &&
               now.value(QStringLiteral("height")) == before.value(QStringLiteral("height"));
    });
    app->screenshot(QStringLiteral("back"));
    app->quit();
}

TEST_F(EndToEnd, SearchFindsAChannel)
{
    startWithPlaylist();
    app->key(QStringLiteral("Escape"));
    app->click(QStringLiteral("desktop-header:search"));
    app->type(QStringLiteral("Stade"));
    app->waitText(QStringLiteral("Stade Un"));
    app->screenshot(QStringLiteral("results"));
    app->quit();
}

// Settings → TV guide: two guides added by hand cover the playlist, the second moves up and the
// first, switched off, covers nothing any more.
TEST_F(EndToEnd, GuidesAddedByHandCoverTheChannelsAndFollowTheirOrderAndSwitch)
{
    startWithPlaylist();
    app->key(QStringLiteral("Escape"));
    app->click(QStringLiteral("desktop-header:settings"));
    app->waitShown(QStringLiteral("route:settings"));
    // On the desktop the guides are under Advanced.
    app->clickText(QStringLiteral("Advanced"));
    app->wheel(QStringLiteral("settings:surround"), 10);
    app->waitSettled(QStringLiteral("settings:guide"));
    app->click(QStringLiteral("settings:guide"));
    app->waitShown(QStringLiteral("route:settings-guide"));
    app->waitShown(QStringLiteral("guide:empty"));
    app->screenshot(QStringLiteral("no-guide"));

    const auto addGuide = [&](const QString& address, const QString& name) {
        const qsizetype before = app->items(QStringLiteral("guide-switch:")).size();
        app->click(QStringLiteral("guide:add"));
        app->waitShown(QStringLiteral("add-guide:dialog"));
        app->click(QStringLiteral("add-guide:address"));
        app->type(address);
        app->click(QStringLiteral("add-guide:name"));
        app->type(name);
        app->click(QStringLiteral("add-guide:add"));
        app->waitGone(QStringLiteral("add-guide:dialog"));
        app->waitUntil(QStringLiteral("the guide is listed"),
                       [&] { return app->items(QStringLiteral("guide-switch:")).size() == before + 1; });
    };
    addGuide(sources->guideUrl(), QStringLiteral("Guide complet"));
    addGuide(sources->firstChannelGuideUrl(), QStringLiteral("Guide un"));

    const int channels = int(E2eSources::playlistChannels().size());
    const auto coverageAfterSync = [&](const QString& percent, const QString& why) {
        app->waitUntil(QStringLiteral("\"Sync EPG now\" can be used"), [&] {
            return app->item(QStringLiteral("guide:sync")).json.value(QStringLiteral("enabled")).toBool(true);
        });
        app->click(QStringLiteral("guide:sync"));
        app->waitUntil(
            why, [&] { return app->item(QStringLiteral("guide:coverage-percent")).text() == percent; }, 60s);
    };
    coverageAfterSync(QStringLiteral("100%"), QStringLiteral("the complete guide covers every channel"));
    // Each change of the list reads the guides again: the rows settle before the next click.
    const auto settled = [&] {
        app->waitText(QStringLiteral("1 channel · Updated just now"), 60s);
        app->waitText(QStringLiteral("46 channels · Updated just now"), 60s);
        app->waitUntil(QStringLiteral("the sync has ended"),
                       [&] { return !app->itemWithText(QStringLiteral("Syncing EPG...")).shown(); });
        for (const E2eItem& row : app->items(QStringLiteral("guide-switch:")))
            app->waitSettled(row.name());
    };
    settled();
    app->screenshot(QStringLiteral("two-guides"));

    const auto rowY = [&](const QString& title) { return app->itemWithText(title).rect().top(); };
    QList<E2eItem> ups = app->items(QStringLiteral("guide-row:Move up"));
    ASSERT_EQ(ups.size(), 2);
    std::sort(ups.begin(), ups.end(),
              [](const E2eItem& a, const E2eItem& b) { return a.rect().top() < b.rect().top(); });
    app->clickAt(ups.last().rect().center());
    app->waitUntil(QStringLiteral("the second guide moves up"),
                   [&] { return rowY(QStringLiteral("Guide un")) < rowY(QStringLiteral("Guide complet")); });
    settled();
    app->screenshot(QStringLiteral("moved"));

    QList<E2eItem> switches = app->items(QStringLiteral("guide-switch:"));
    ASSERT_EQ(switches.size(), 2);
    std::sort(switches.begin(), switches.end(),
              [](const E2eItem& a, const E2eItem& b) { return a.rect().top() < b.rect().top(); });
    app->click(switches.last().name());
    // A guide switched off is no longer read, so its row has no reading to show.
    app->waitText(QStringLiteral("Never synced"), 60s);
    coverageAfterSync(QString::number(qRound(100.0 / channels)) + QLatin1Char('%'),
                      QStringLiteral("with the complete guide off, only the first channel is covered"));
    app->screenshot(QStringLiteral("switched-off"));
    app->quit();
}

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

private:
    QProcess m_process;
};

TEST_F(EndToEnd, TheTvHomeIsWalkedByArrowsAndOkOpensACard)
{
    LocalAccountServer account;
    ASSERT_TRUE(account.start());
    startWithPlaylist();
    app->quit();
    app->setPreference(QStringLiteral("settings.surfaceOverride"), QStringLiteral("tv"));
    app->start();
    app->waitShown(QStringLiteral("tv-home"), 60s);
    app->waitShown(QStringLiteral("home:row:trending"), 60s);
    const auto focused = [&] { return app->focus().name(); };
    app->waitUntil(QStringLiteral("the hero's Play has the focus"), [&] { return focused() == "hero:play"; });
    app->key(QStringLiteral("Down"));
    app->waitUntil(QStringLiteral("Down reaches a card"), [&] { return focused().startsWith("tv-card:"); });
    const QString first = focused();
    app->key(QStringLiteral("Right"));
    app->waitUntil(QStringLiteral("Right moves along the row"),
                   [&] { return focused().startsWith("tv-card:") && focused() != first; });
    const QString second = focused();
    app->key(QStringLiteral("Down"));
    app->waitUntil(QStringLiteral("Down reaches the next row"),
                   [&] { return focused().startsWith("tv-card:") && focused() != second; });
    app->screenshot(QStringLiteral("tv-home-rows"));
    app->key(QStringLiteral("Escape"));
    app->waitUntil(QStringLiteral("Back returns to the hero's Play"), [&] { return focused() == "hero:play"; });
    app->key(QStringLiteral("Down"));
    app->waitUntil(QStringLiteral("Down reaches a card again"), [&] { return focused().startsWith("tv-card:"); });
    app->key(QStringLiteral("Return"));
    app->waitUntil(QStringLiteral("OK opens the card's page"), [&] {
        return app->item(QStringLiteral("route:details")).shown() || app->item(QStringLiteral("route:series")).shown();
    });
    const bool film = app->item(QStringLiteral("route:details")).shown();
    app->waitSettled(film ? QStringLiteral("route:details") : QStringLiteral("route:series"));
    // The page's Play takes the focus, not the card under where the home's card was.
    const QString play = film ? QStringLiteral("detail:play") : QStringLiteral("series:play");
    app->waitUntil(QStringLiteral("the opened page's Play has the focus"), [&] { return focused() == play; });
    app->waitSettled(play);
    app->screenshot(QStringLiteral("tv-opened"));
    app->quit();
}

TEST_F(EndToEnd, TheDesktopAndPhoneHomesShowTheFeedAndACardOpensItsPage)
{
    LocalAccountServer account;
    ASSERT_TRUE(account.start());
    startWithPlaylist();
    app->quit();
    const std::pair<const char*, const char*> surfaces[] = {{"desktop", "desktop-hero"}, {"mobile", "mobile-hero"}};
    for (const auto& [surface, hero] : surfaces) {
        SCOPED_TRACE(surface);
        app->setPreference(QStringLiteral("settings.surfaceOverride"), QString::fromLatin1(surface));
        app->start();
        app->waitShown(QString::fromLatin1(hero), 60s);
        app->waitShown(QStringLiteral("home:row:trending"), 60s);
        app->waitSettled(QStringLiteral("route:home"));
        app->screenshot(QStringLiteral("home-%1").arg(QString::fromLatin1(surface)));
        QList<E2eItem> cards = app->items(QStringLiteral("home-card:movie:"));
        cards.erase(std::remove_if(cards.begin(), cards.end(), [](const E2eItem& card) { return !card.shown(); }),
                    cards.end());
        ASSERT_FALSE(cards.isEmpty());
        app->click(cards.first().name());
        app->waitShown(QStringLiteral("route:details"), 60s);
        app->waitSettled(QStringLiteral("route:details"));
        // On the phone the page's back button keeps below the window's buttons (down to y 48).
        if (QLatin1String(surface) == QLatin1String("mobile"))
            EXPECT_GE(app->item(QStringLiteral("mobile-detail:back")).rect().top(), 48);
        app->screenshot(QStringLiteral("opened-%1").arg(QString::fromLatin1(surface)));
        app->quit();
    }
}

// The legal documents are read in the running program from the makers' site (here the local
// account server): as text on the desktop and the phone, from About → Legal and from the privacy
// page; on TV, walked by the remote, as a QR code and in the side panel over the screen.
TEST_F(EndToEnd, TheLegalDocumentsAreReadInTheAppOnEachSurface)
{
    LocalAccountServer account;
    ASSERT_TRUE(account.start());
    startWithPlaylist();
    app->quit();
    const auto documentShows = [&](const QString& words, const QString& shot) {
        app->waitUntil(
            QStringLiteral("the document reads \"%1\"").arg(words),
            [&] {
                const E2eItem text = app->item(QStringLiteral("legal:text"));
                return text.shown() && text.text().contains(words);
            },
            60s);
        app->waitSettled(QStringLiteral("route:settings-legal"));
        app->screenshot(shot);
    };

    const std::pair<const char*, const char*> surfaces[] = {{"desktop", "desktop-header:settings"},
                                                            {"mobile", "mobile-nav-item-/settings"}};
    for (const auto& [surface, settings] : surfaces) {
        SCOPED_TRACE(surface);
        const QString name = QString::fromLatin1(surface);
        app->setPreference(QStringLiteral("settings.surfaceOverride"), name);
        app->start();
        app->click(QString::fromLatin1(settings));
        app->waitShown(QStringLiteral("route:settings"));
        app->clickText(QStringLiteral("About"));
        app->waitShown(QStringLiteral("route:settings-about"));
        app->click(QStringLiteral("about:legal"));
        documentShows(QStringLiteral("Legal notice"), QStringLiteral("notice-%1").arg(name));
        if (name == QLatin1String("desktop")) {
            // In the split view the notice stands in the About section's place, and leads back to it.
            EXPECT_TRUE(app->item(QStringLiteral("settings:menu")).shown());
            app->click(QStringLiteral("settings-page:back-link"));
            app->waitShown(QStringLiteral("route:settings-about"));
        }
        app->click(QString::fromLatin1(settings));
        app->waitShown(QStringLiteral("route:settings"));
        app->clickText(QStringLiteral("Privacy"));
        app->waitShown(QStringLiteral("route:settings-privacy"));
        app->click(QStringLiteral("privacy:policy"));
        documentShows(QStringLiteral("Privacy policy"), QStringLiteral("privacy-%1").arg(name));
        app->quit();
    }

    app->setPreference(QStringLiteral("settings.surfaceOverride"), QStringLiteral("tv"));
    app->start();
    app->waitShown(QStringLiteral("tv-home"), 60s);
    const auto focused = [&] { return app->focus().name(); };
    // Presses `key` until `name` has the focus (a few presses at most).
    app->waitUntil(QStringLiteral("the home has the focus"), [&] { return !focused().isEmpty(); });
    app->pressUntilFocused(QStringLiteral("Left"), QStringLiteral("rail:home"));
    app->pressUntilFocused(QStringLiteral("Down"), QStringLiteral("rail:settings"));
    app->key(QStringLiteral("Return"));
    app->waitShown(QStringLiteral("route:settings"));
    app->pressUntilFocused(QStringLiteral("Down"), QStringLiteral("settings:about"));
    app->key(QStringLiteral("Return"));
    app->waitShown(QStringLiteral("route:settings-about"));
    app->pressUntilFocused(QStringLiteral("Down"), QStringLiteral("about:legal"));
    app->key(QStringLiteral("Return"));
    app->waitShown(QStringLiteral("route:settings-legal"));
    app->waitShown(QStringLiteral("legal-qr:") + account.origin + QStringLiteral("/legal-notice/?lang=en"));
    app->waitSettled(QStringLiteral("route:settings-legal"));
    app->screenshot(QStringLiteral("notice-tv"));

    app->key(QStringLiteral("Escape"));
    app->waitShown(QStringLiteral("route:settings-about"));
    app->key(QStringLiteral("Escape"));
    app->waitShown(QStringLiteral("route:settings"));
    app->pressUntilFocused(QStringLiteral("Down"), QStringLiteral("settings:privacy"));
    app->key(QStringLiteral("Return"));
    app->waitShown(QStringLiteral("route:settings-privacy"));
    app->pressUntilFocused(QStringLiteral("Down"), QStringLiteral("privacy:policy"));
    app->key(QStringLiteral("Return"));
    app->waitSettled(QStringLiteral("legal-panel:sheet"));
    app->waitUntil(
        QStringLiteral("the panel reads the privacy policy"),
        [&] { return app->item(QStringLiteral("legal-panel:text")).text().contains(QStringLiteral("Privacy policy")); },
        60s);
    app->screenshot(QStringLiteral("privacy-tv-panel"));
    // Back closes the panel and leaves the remote on the row that opened it.
    app->key(QStringLiteral("Escape"));
    app->waitGone(QStringLiteral("legal-panel:sheet"));
    app->waitUntil(QStringLiteral("the policy row has the focus again"), [&] { return focused() == "privacy:policy"; });
    EXPECT_TRUE(app->item(QStringLiteral("route:settings-privacy")).shown());
    app->screenshot(QStringLiteral("privacy-tv-closed"));
    app->quit();
}

// Two installations, each in its own window on its own X server over its own data folder,
// signed in to one account of the local server: what one makes shows on the other without a
// restart, within a sync round (the server's event stream asks for it; the 60 s timer is not
// waited for).
TEST_F(EndToEnd, TwoWindowsOnOneAccountShowEachOthersChanges)
{
    LocalAccountServer account;
    ASSERT_TRUE(account.start());
    const QString email = QStringLiteral("walk@example.com");
    const QString password = QStringLiteral("Walk-two-windows-1");
    const QString test = QStringLiteral("TwoWindowsOnOneAccountShowEachOthersChanges");
    TempDir otherRoot;
    E2eDisplay otherDisplay(otherRoot.path() + QStringLiteral("/display"));
    ASSERT_FALSE(otherDisplay.name().isEmpty()) << "the second X server did not start";
    E2eApp& first = *app;
    E2eApp second(QStringLiteral(OSTREL_E2E_PROGRAM), otherRoot.path() + QStringLiteral("/app"),
                  QStringLiteral(OSTREL_SCREENSHOT_DIR "/e2e_") + test + QStringLiteral("-second"));
    second.useDisplay(otherDisplay);

    // A step of one that fails says what the other wrote too.
    try {
        // The first signs up and adds the playlist.
        first.start();
        first.click(QStringLiteral("legal:accept"));
        first.click(QStringLiteral("landing:sign_up"));
        first.click(QStringLiteral("register:email"));
        first.type(email);
        first.click(QStringLiteral("register:password"));
        first.type(password);
        first.click(QStringLiteral("register:confirm_password"));
        first.type(password);
        first.click(QStringLiteral("register:submit"));
        first.waitShown(QStringLiteral("route:onboarding-sources"), 60s);
        first.screenshot(QStringLiteral("signed-up"));
        first.click(QStringLiteral("onboarding-sources:add"));
        addM3uOn(first);
        first.click(QStringLiteral("add-result:explore"));
        // The first profile takes the name the address gives.
        first.waitShown(QStringLiteral("route:onboarding-profiles"), 60s);
        first.click(QStringLiteral("first-profile:continue"));
        first.waitShown(QStringLiteral("route:home"), 60s);
        first.screenshot(QStringLiteral("home"));

        // The second signs in to the same account and takes the same profile.
        second.start();
        second.click(QStringLiteral("legal:accept"));
        second.click(QStringLiteral("landing:sign_in"));
        second.click(QStringLiteral("login:email"));
        second.type(email);
        second.click(QStringLiteral("login:password"));
        second.type(password);
        second.click(QStringLiteral("login:submit"));
        // An account of one profile may open on it at once.
        second.waitUntil(
            QStringLiteral("the profiles or the home shown"),
            [&] {
                return second.item(QStringLiteral("route:profiles-select")).shown() ||
                       second.item(QStringLiteral("route:home")).shown();
            },
            60s);
        if (second.item(QStringLiteral("route:profiles-select")).shown()) {
            second.screenshot(QStringLiteral("profiles"));
            second.clickText(QStringLiteral("walk"));
        }
        second.waitShown(QStringLiteral("route:home"), 60s);
        second.screenshot(QStringLiteral("signed-in"));

        // The playlist the first added while it was making its account reaches the second.
        const auto openSettingsPage = [](E2eApp& on, const QString& entry, const QString& route) {
            on.click(QStringLiteral("desktop-header:settings"));
            on.waitShown(QStringLiteral("route:settings"));
            on.clickText(entry);
            if (!route.isEmpty())
                on.waitShown(route);
        };
        const auto sourceRows = [](E2eApp& on) { return on.items(QStringLiteral("source-row:")).size(); };
        openSettingsPage(second, QStringLiteral("Sources"), QStringLiteral("route:settings-sources"));
        second.waitUntil(QStringLiteral("the first's playlist is listed"), [&] { return sourceRows(second) == 1; });
        second.screenshot(QStringLiteral("first-source"));

        // A new source made on the first joins the list the second shows.
        openSettingsPage(first, QStringLiteral("Sources"), QStringLiteral("route:settings-sources"));
        first.waitUntil(QStringLiteral("the playlist is listed"), [&] { return sourceRows(first) == 1; });
        first.click(QStringLiteral("sources:add"));
        addXtreamOn(first, false);
        first.waitUntil(
            QStringLiteral("the panel is listed"), [&] { return sourceRows(first) == 2; }, 60s);
        first.screenshot(QStringLiteral("new-source"));
        second.waitUntil(QStringLiteral("the new panel is listed"), [&] { return sourceRows(second) == 2; });
        second.waitText(QStringLiteral("Mon panel"));
        second.screenshot(QStringLiteral("new-source"));

        // A setting changed on the first turns over on the page the second shows.
        openSettingsPage(second, QStringLiteral("Playback"), QString());
        second.waitSettled(QStringLiteral("settings:adaptive"));
        EXPECT_TRUE(second.item(QStringLiteral("settings:adaptive-notice")).shown()) << "adaptive streaming starts on";
        openSettingsPage(first, QStringLiteral("Playback"), QString());
        first.click(QStringLiteral("settings:adaptive"));
        first.waitGone(QStringLiteral("settings:adaptive-notice"));
        second.waitGone(QStringLiteral("settings:adaptive-notice"));
        second.screenshot(QStringLiteral("setting"));

        // A film starred on the first shows in the favourites row of the second's home.
        second.click(QStringLiteral("desktop-header:home"));
        second.waitShown(QStringLiteral("route:home"));
        EXPECT_FALSE(second.item(QStringLiteral("home:row:favorites")).shown()) << "no favourite yet";
        first.click(QStringLiteral("desktop-header:home"));
        first.waitShown(QStringLiteral("home:row:trending"), 60s);
        QList<E2eItem> cards = first.items(QStringLiteral("home-card:movie:"));
        cards.erase(std::remove_if(cards.begin(), cards.end(), [](const E2eItem& card) { return !card.shown(); }),
                    cards.end());
        ASSERT_FALSE(cards.isEmpty());
        const QString starred = cards.first().name();
        first.click(starred);
        first.waitSettled(QStringLiteral("route:details"), 60s);
        first.click(QStringLiteral("detail:favorite"));
        first.waitText(QStringLiteral("Remove favorite"));
        first.screenshot(QStringLiteral("starred"));
        second.waitShown(QStringLiteral("home:row:favorites"));
        // It comes with its identity alone; its title is looked up, not left as its id.
        const QString placeholder = starred.mid(QStringLiteral("home-card:").size());
        second.waitUntil(QStringLiteral("the favourite's title is looked up"),
                         [&] { return !second.itemWithText(placeholder).shown(); });
        second.screenshot(QStringLiteral("favourite"));

        // The channel the first watches last is the one the second's Live page resumes.
        first.click(QStringLiteral("desktop-header:live"));
        first.waitShown(QStringLiteral("route:live"));
        first.waitSettled(QStringLiteral("live:picker-panel"));
        // A channel of the playlist, which the second has too.
        first.clickText(QStringLiteral("Infos"));
        first.clickText(QStringLiteral("Canal Nord"));
        first.waitGone(QStringLiteral("live:channel-picker"));
        const auto playing = [](E2eApp& on) { return on.item(QStringLiteral("player:headline-title")).text(); };
        first.waitUntil(
            QStringLiteral("the picked channel plays"), [&] { return !playing(first).isEmpty(); }, 60s);
        const QString watched = playing(first);
        first.screenshot(QStringLiteral("watching"));
        // The second opens Live once the round has had its time; a page opened too early would have
        // read no last channel and shown the picker.
        QElapsedTimer round;
        round.start();
        second.waitUntil(QStringLiteral("a round's time"), [&] { return round.elapsed() > 5000; });
        second.click(QStringLiteral("desktop-header:live"));
        second.waitShown(QStringLiteral("route:live"));
        second.waitUntil(
            QStringLiteral("the second resumes \"%1\"").arg(watched), [&] { return playing(second) == watched; }, 60s);
        // The desktop opens the picker over the resumed channel.
        second.waitSettled(QStringLiteral("live:picker-panel"));
        second.screenshot(QStringLiteral("resumed"));

        // A guide of the first channel alone, added on the first; the second channel bound to its
        // channel by hand there shows its programme on the second too.
        first.click(QStringLiteral("desktop-header:settings"));
        first.waitShown(QStringLiteral("route:settings"));
        first.clickText(QStringLiteral("Advanced"));
        first.wheel(QStringLiteral("settings:surround"), 10);
        first.waitSettled(QStringLiteral("settings:guide"));
        first.click(QStringLiteral("settings:guide"));
        first.waitShown(QStringLiteral("route:settings-guide"));
        first.click(QStringLiteral("guide:add"));
        first.waitShown(QStringLiteral("add-guide:dialog"));
        first.click(QStringLiteral("add-guide:address"));
        first.type(sources->firstChannelGuideUrl());
        first.click(QStringLiteral("add-guide:name"));
        first.type(QStringLiteral("Guide un"));
        first.click(QStringLiteral("add-guide:add"));
        first.waitGone(QStringLiteral("add-guide:dialog"));
        first.waitText(QStringLiteral("1 channel · Updated just now"), 60s);
        first.screenshot(QStringLiteral("guide"));
        const auto programmesIn = [](E2eApp& on) {
            const QStringList shown = on.texts();
            return int(std::count_if(shown.begin(), shown.end(), [](const QString& text) {
                return text.startsWith(QStringLiteral("Programme "));
            }));
        };
        const auto openInfos = [](E2eApp& on) {
            on.click(QStringLiteral("desktop-header:live"));
            on.waitShown(QStringLiteral("route:live"));
            if (!on.item(QStringLiteral("live:channel-picker")).shown()) {
                on.moveTo(QPointF(900, 500));
                on.moveTo(QPointF(920, 520));
                on.click(QStringLiteral("player:overlay-live-channels"));
            }
            on.waitSettled(QStringLiteral("live:picker-panel"));
            // The playlist's "Infos" group, by its tile: the playing channel's line says "Infos" too.
            QString infos;
            on.waitUntil(QStringLiteral("the picker lists the \"Infos\" group"), [&] {
                for (const E2eItem& group : on.items(QStringLiteral("player:live-channel-picker:group:")))
                    if (group.name().endsWith(QStringLiteral("Infos")))
                        infos = group.name();
                return !infos.isEmpty();
            });
            on.click(infos);
            on.waitText(QStringLiteral("Canal Sud"));
        };
        openInfos(first);
        first.waitUntil(
            QStringLiteral("the first channel has its programme"), [&] { return programmesIn(first) == 1; }, 60s);
        first.longPressAt(first.waitText(QStringLiteral("Canal Sud")).rect().center());
        first.waitShown(QStringLiteral("guide-binding:sheet"));
        // The search starts from the channel's own name, which the guide does not know.
        first.click(QStringLiteral("guide-binding:search"));
        first.key(QStringLiteral("ctrl+a"));
        first.type(QStringLiteral("Canal Nord"));
        first.click(QStringLiteral("guide-binding:result-0"));
        first.waitGone(QStringLiteral("guide-binding:sheet"));
        first.waitUntil(QStringLiteral("the bound channel has its programme"),
                        [&] { return programmesIn(first) == 2; });
        first.screenshot(QStringLiteral("bound"));
        openInfos(second);
        second.waitUntil(
            QStringLiteral("the second shows the bound channel's programme"), [&] { return programmesIn(second) == 2; },
            60s);
        second.screenshot(QStringLiteral("bound"));

        first.quit();
        second.quit();
    } catch (const E2eFailure& failure) {
        FAIL() << failure.what() << "\nThe first program wrote:\n"
               << first.logText().right(6000).toStdString() << "\nThe second program wrote:\n"
               << second.logText().right(6000).toStdString();
    }
}

// Seconds played, read from the player's "m:ss / m:ss".
int playedSeconds(const QString& time)
{
    const QStringList parts = time.section(QLatin1Char('/'), 0, 0).trimmed().split(QLatin1Char(':'));
    return parts.size() == 2 ? parts.at(0).toInt() * 60 + parts.at(1).toInt() : -1;
}

// A signed-in user with a playlist of films: the home of each surface shows them, a film's card
// plays it, one left part-way comes back under "Continue watching" and resumes from there, a star
// on the hero makes the favourites row, and with every server stopped the home still shows the
// user's rows under the offline message.
TEST_F(EndToEnd, TheHomesShowTheUsersFilmsOneLeftPartWayResumesAndOfflineTheRowsStay)
{
    LocalAccountServer account;
    ASSERT_TRUE(account.start());
    const QString email = QStringLiteral("ana@ostrel.local");
    const QString password = QStringLiteral("Lantern-tide 42");
    ASSERT_TRUE(account.registerAccount(email, password));

    // Signed in by e-mail on the landing page.
    app->start();
    app->click(QStringLiteral("legal:accept"));
    app->click(QStringLiteral("landing:sign_in"));
    app->click(QStringLiteral("login:email"));
    app->type(email);
    app->click(QStringLiteral("login:password"));
    app->type(password);
    app->screenshot(QStringLiteral("signing-in"));
    app->click(QStringLiteral("login:submit"));
    // The profile, when asked, then the home without a source, whose message leads to adding one.
    QElapsedTimer pickerSeen;
    app->waitUntil(
        QStringLiteral("the home comes after the profile"),
        [&] {
            if (app->item(QStringLiteral("route:home")).shown() ||
                app->item(QStringLiteral("route:onboarding-sources")).shown())
                return true;
            if (app->item(QStringLiteral("legal:accept")).shown())
                app->click(QStringLiteral("legal:accept"));
            // The one profile may open by itself: it is picked only when the picker stays.
            const QList<E2eItem> profiles = app->items(QStringLiteral("profile-tile:"));
            const bool picking = !profiles.isEmpty() && profiles.first().shown();
            if (picking && !pickerSeen.isValid())
                pickerSeen.start();
            if (picking && pickerSeen.elapsed() > 3000) {
                app->clickAt(profiles.first().rect().center());
                pickerSeen.invalidate();
            }
            return false;
        },
        60s);
    app->screenshot(QStringLiteral("signed-in"));
    if (app->item(QStringLiteral("route:onboarding-sources")).shown())
        app->click(QStringLiteral("onboarding-sources:add"));
    else
        app->clickText(QStringLiteral("Set up my sources"));
    app->click(QStringLiteral("source-type:m3u"));
    app->click(QStringLiteral("m3u:name"));
    app->type(QStringLiteral("Mes films"));
    app->click(QStringLiteral("m3u:url"));
    app->type(sources->filmsUrl());
    app->click(QStringLiteral("source-form:submit"));
    app->waitShown(QStringLiteral("add-result:outcome"), 90s);
    app->screenshot(QStringLiteral("films-added"));
    app->click(QStringLiteral("add-result:explore"));
    if (!app->item(QStringLiteral("route:home")).shown())
        app->click(QStringLiteral("desktop-header:home"));
    app->waitShown(QStringLiteral("home:row:local-movies"), 60s);
    app->waitSettled(QStringLiteral("route:home"));
    app->screenshot(QStringLiteral("home-desktop-films"));

    const auto shownCards = [&](const QString& prefix) {
        QList<E2eItem> cards = app->items(prefix);
        cards.erase(std::remove_if(cards.begin(), cards.end(), [](const E2eItem& card) { return !card.shown(); }),
                    cards.end());
        return cards;
    };
    // Down the page by the wheel to the row of the user's films.
    const auto onScreen = [&](const QString& prefix) {
        const QList<E2eItem> cards = shownCards(prefix);
        const double height = app->window().value(QStringLiteral("screenHeight")).toDouble();
        return !cards.isEmpty() && cards.first().rect().top() >= 0 && cards.first().rect().bottom() < height;
    };
    for (int i = 0; i < 20 && !onScreen(QStringLiteral("home-card:local:")); ++i)
        app->wheel(QStringLiteral("home:scroll"), 3);
    app->screenshot(QStringLiteral("home-desktop-own-row"));
    // A film's card plays it at once; left after a dozen seconds, it is to be continued.
    const QList<E2eItem> films = shownCards(QStringLiteral("home-card:local:"));
    ASSERT_FALSE(films.isEmpty());
    app->click(films.first().name());
    app->waitShown(QStringLiteral("player:view"), 60s);
    app->waitUntil(
        QStringLiteral("the film plays past 12 s"),
        [&] { return playedSeconds(app->item(QStringLiteral("player:overlay-time")).text()) >= 12; }, 60s);
    app->screenshot(QStringLiteral("playing-desktop"));
    const auto leavePlayer = [&] {
        app->waitUntil(
            QStringLiteral("Back leaves the player"),
            [&] {
                if (!app->item(QStringLiteral("player:view")).shown())
                    return true;
                app->key(QStringLiteral("Escape"));
                return false;
            },
            30s);
        app->waitShown(QStringLiteral("route:home"), 30s);
    };
    leavePlayer();
    app->waitShown(QStringLiteral("home:row:continue"), 30s);
    for (int i = 0; i < 20 && !onScreen(QStringLiteral("continue:")); ++i)
        app->wheel(QStringLiteral("home:scroll"), -3);
    app->waitSettled(QStringLiteral("route:home"));
    app->screenshot(QStringLiteral("continue-desktop"));
    // A star on the hero's title makes the favourites row, which every surface then shows.
    // Up until the hero's buttons are clear of the top bar.
    for (int i = 0; i < 20 && app->item(QStringLiteral("desktop-hero:my-list")).rect().top() < 120; ++i)
        app->wheel(QStringLiteral("home:scroll"), -3);
    // A click in the moment the hero changes title is held back: it is made again then.
    QElapsedTimer starred;
    app->waitUntil(QStringLiteral("the hero's title is a favourite"), [&] {
        if (app->item(QStringLiteral("desktop-hero:my-list")).text() == QLatin1String("Remove favorite"))
            return true;
        if (!starred.isValid() || starred.elapsed() > 3000) {
            app->click(QStringLiteral("desktop-hero:my-list"));
            starred.start();
        }
        return false;
    });
    app->waitShown(QStringLiteral("home:row:favorites"), 30s);
    app->waitSettled(QStringLiteral("route:home"));
    app->screenshot(QStringLiteral("favorite-desktop"));
    app->quit();

    // The phone's and the TV's homes show both rows; the continue card resumes past where it was left.
    const std::pair<const char*, const char*> surfaces[] = {{"mobile", "mobile-hero"}, {"tv", "tv-home"}};
    for (const auto& [surface, home] : surfaces) {
        SCOPED_TRACE(surface);
        const QString name = QString::fromLatin1(surface);
        app->setPreference(QStringLiteral("settings.surfaceOverride"), name);
        app->start();
        app->waitShown(QString::fromLatin1(home), 60s);
        app->waitShown(QStringLiteral("home:row:continue"), 60s);
        app->waitShown(QStringLiteral("home:row:local-movies"), 60s);
        app->waitShown(QStringLiteral("home:row:favorites"), 60s);
        app->waitSettled(QStringLiteral("route:home"));
        app->screenshot(QStringLiteral("home-%1").arg(name));
        if (name == QLatin1String("tv")) {
            // By the remote: the card to continue has the keys at the start; from the hero Down
            // reaches it, from a lower row Up.
            const auto focused = [&] { return app->focus().name(); };
            // The same film is a card of other rows too: the focused card must be in the continue row.
            const auto onContinue = [&] {
                const QList<E2eItem> continued = app->items(QStringLiteral("continue:"));
                const E2eItem focus = app->focus();
                const QStringList above = focus.json.value(QStringLiteral("above")).toVariant().toStringList();
                return !continued.isEmpty() && focus.name().startsWith(QLatin1String("tv-card:")) &&
                       focus.name().endsWith(continued.first().name().mid(int(qstrlen("continue:")))) &&
                       above.contains(QStringLiteral("home:row:continue"));
            };
            // The rows may be made again as the account's session comes back, taking the keys
            // elsewhere: OK is pressed on the card to continue until the player shows.
            QString last;
            QElapsedTimer still;
            QElapsedTimer pressed;
            app->waitUntil(
                QStringLiteral("the card to continue has the keys and OK plays it"),
                [&] {
                    if (app->item(QStringLiteral("player:view")).shown())
                        return true;
                    if (pressed.isValid() && pressed.elapsed() < 3000)
                        return false;
                    if (onContinue()) {
                        if (!pressed.isValid())
                            app->screenshot(QStringLiteral("tv-continue-focused"));
                        app->key(QStringLiteral("Return"));
                        pressed.start();
                        return false;
                    }
                    const QString now = focused();
                    if (now != last || !still.isValid()) {
                        last = now;
                        still.start();
                    } else if (still.elapsed() > 1000) {
                        if (now.startsWith(QLatin1String("hero:")))
                            app->key(QStringLiteral("Down"));
                        else if (now.startsWith(QLatin1String("tv-card:")))
                            app->key(QStringLiteral("Up"));
                        still.invalidate();
                    }
                    return false;
                },
                90s);
        } else {
            const QList<E2eItem> continued = shownCards(QStringLiteral("continue:"));
            ASSERT_FALSE(continued.isEmpty());
            app->click(continued.first().name());
        }
        app->waitShown(QStringLiteral("player:view"), 60s);
        // The TV's controls stay hidden while it plays, so only the phone's time line is read.
        if (name != QLatin1String("tv"))
            app->waitUntil(
                QStringLiteral("the film resumes where it was left"),
                [&] { return playedSeconds(app->item(QStringLiteral("player:overlay-time")).text()) >= 10; }, 30s);
        else
            app->waitSettled(QStringLiteral("player:view"));
        app->screenshot(QStringLiteral("resumed-%1").arg(name));
        leavePlayer();
        app->quit();
    }

    // Every server stopped: each surface's home keeps the user's rows and says it is offline.
    sources->stop();
    account.stop();
    const std::pair<const char*, const char*> offline[] = {
        {"desktop", "home:offline"}, {"mobile", "home:offline"}, {"tv", "rail:offline"}};
    for (const auto& [surface, banner] : offline) {
        SCOPED_TRACE(surface);
        const QString name = QString::fromLatin1(surface);
        app->setPreference(QStringLiteral("settings.surfaceOverride"), name);
        app->start();
        app->waitShown(QStringLiteral("home:row:local-movies"), 60s);
        app->waitShown(QString::fromLatin1(banner), 60s);
        EXPECT_TRUE(app->item(QStringLiteral("home:row:continue")).shown());
        EXPECT_TRUE(app->item(QStringLiteral("home:row:favorites")).shown());
        app->waitSettled(QStringLiteral("route:home"));
        app->screenshot(QStringLiteral("offline-%1").arg(name));
        app->quit();
    }
}

// A new user signs up in the program against the local account server and links Simkl with the
// code its PIN panel shows, approved on the server's side as a user would on Simkl's page.
TEST_F(EndToEnd, SimklIsLinkedWithTheCodeOfItsPinPanel)
{
    LocalAccountServer account;
    ASSERT_TRUE(account.start());
    // The code the PIN panel shows, once it shows one.
    const auto shownCode = [&](const QString& shot) {
        app->waitUntil(QStringLiteral("the PIN panel shows its code"),
                       [&] { return !app->item(QStringLiteral("simkl:code-text")).text().isEmpty(); });
        app->screenshot(shot);
        return app->item(QStringLiteral("simkl:code-text")).text();
    };
    app->start();
    app->click(QStringLiteral("legal:accept"));
    app->click(QStringLiteral("landing:sign_up"));
    app->click(QStringLiteral("register:email"));
    app->type(QStringLiteral("e2e@example.com"));
    app->click(QStringLiteral("register:password"));
    app->type(QStringLiteral("Secret-pass-42"));
    app->click(QStringLiteral("register:confirm_password"));
    app->type(QStringLiteral("Secret-pass-42"));
    app->screenshot(QStringLiteral("sign-up"));
    app->click(QStringLiteral("register:submit"));
    app->waitShown(QStringLiteral("route:onboarding-sources"), 60s);
    app->clickText(QStringLiteral("Later"));
    app->waitText(QStringLiteral("Create a profile"), 60s);
    app->clickText(QStringLiteral("Continue"));
    app->waitShown(QStringLiteral("route:home"), 60s);
    app->click(QStringLiteral("desktop-header:settings"));
    app->click(QStringLiteral("settings-menu:simkl"));
    app->click(QStringLiteral("simkl:connect"));
    account.command(QStringLiteral("simkl ") + shownCode(QStringLiteral("pin-desktop")));
    // However the link reaches the program (its poll or the sync), the dialog greets it.
    app->waitText(QStringLiteral("Simkl connected"), 60s);
    app->waitText(QStringLiteral("Your Ostrel watch history will be automatically sent to Simkl."));
    app->screenshot(QStringLiteral("connected-dialog-desktop"));
    app->clickText(QStringLiteral("Done"));
    app->waitUntil(QStringLiteral("the dialog closes"),
                   [&] { return !app->itemWithText(QStringLiteral("Simkl connected")).shown(); });
    EXPECT_TRUE(app->itemWithText(QStringLiteral("Connected")).shown());
    EXPECT_TRUE(app->item(QStringLiteral("simkl:disconnect")).shown());
    app->screenshot(QStringLiteral("linked-desktop"));
    app->click(QStringLiteral("simkl:disconnect"));
    app->waitShown(QStringLiteral("simkl:connect"));
    app->quit();

    // The phone: the same page by taps, reached from its bottom bar.
    app->setPreference(QStringLiteral("settings.surfaceOverride"), QStringLiteral("mobile"));
    app->start();
    app->click(QStringLiteral("mobile-nav-item-/settings"));
    app->waitShown(QStringLiteral("route:settings"));
    app->clickText(QStringLiteral("Simkl"));
    app->waitShown(QStringLiteral("route:settings-simkl"));
    app->click(QStringLiteral("simkl:connect"));
    account.command(QStringLiteral("simkl ") + shownCode(QStringLiteral("pin-mobile")));
    app->waitShown(QStringLiteral("simkl:dialog-done"), 60s);
    app->screenshot(QStringLiteral("connected-dialog-mobile"));
    app->click(QStringLiteral("simkl:dialog-done"));
    app->waitShown(QStringLiteral("simkl:disconnect"));
    app->click(QStringLiteral("simkl:disconnect"));
    app->waitShown(QStringLiteral("simkl:connect"));
    app->quit();

    // TV, by the remote only: the code takes the focus, OK on "Done" closes the dialog.
    app->setPreference(QStringLiteral("settings.surfaceOverride"), QStringLiteral("tv"));
    app->start();
    app->waitShown(QStringLiteral("tv-home"), 60s);
    const auto focused = [&] { return app->focus().name(); };
    app->waitUntil(QStringLiteral("the home has the focus"), [&] { return !focused().isEmpty(); });
    app->pressUntilFocused(QStringLiteral("Left"), QStringLiteral("rail:home"));
    app->pressUntilFocused(QStringLiteral("Down"), QStringLiteral("rail:settings"));
    app->key(QStringLiteral("Return"));
    app->waitShown(QStringLiteral("route:settings"));
    app->pressUntilFocused(QStringLiteral("Down"), QStringLiteral("settings:simkl"));
    app->key(QStringLiteral("Return"));
    app->waitShown(QStringLiteral("route:settings-simkl"));
    app->pressUntilFocused(QStringLiteral("Down"), QStringLiteral("simkl:connect"));
    app->key(QStringLiteral("Return"));
    const QString code = shownCode(QStringLiteral("pin-tv"));
    app->waitUntil(QStringLiteral("the code has the focus"), [&] { return focused() == "simkl:code"; });
    account.command(QStringLiteral("simkl ") + code);
    app->waitShown(QStringLiteral("simkl:dialog-done"), 60s);
    app->waitUntil(QStringLiteral("\"Done\" has the focus"), [&] { return focused() == "simkl:dialog-done"; });
    app->screenshot(QStringLiteral("connected-dialog-tv"));
    app->key(QStringLiteral("Return"));
    app->waitGone(QStringLiteral("simkl:dialog-done"));
    app->waitShown(QStringLiteral("simkl:disconnect"));
    app->screenshot(QStringLiteral("linked-tv"));
    app->quit();
}

// Signed in with a profile and a playlist, the user resets the local data from the maintenance
// rows: the playlist comes back from the account and is indexed again (its channels are found
// by search), and the account and its profile are still there.
TEST_F(EndToEnd, AResetOfLocalDataWithAnAccountBringsTheSourceBackIndexedAndKeepsTheAccount)
{
    LocalAccountServer account;
    ASSERT_TRUE(account.start());
    app->start();
    app->click(QStringLiteral("legal:accept"));
    app->click(QStringLiteral("landing:sign_up"));
    app->click(QStringLiteral("register:email"));
    app->type(QStringLiteral("reset@example.com"));
    app->click(QStringLiteral("register:password"));
    app->type(QStringLiteral("long enough"));
    app->click(QStringLiteral("register:confirm_password"));
    app->type(QStringLiteral("long enough"));
    app->key(QStringLiteral("Return"));
    app->waitShown(QStringLiteral("route:onboarding-sources"), 60s);
    app->click(QStringLiteral("onboarding-sources:add"));
    addM3u();
    app->click(QStringLiteral("add-result:sources"));
    app->click(QStringLiteral("onboarding-sources:continue"));
    app->click(QStringLiteral("first-profile:name"));
    app->type(QStringLiteral("Ada"));
    app->click(QStringLiteral("first-profile:continue"));
    app->waitShown(QStringLiteral("desktop-header:search"), 60s);
    const auto channelFound = [&](const QString& shot) {
        app->click(QStringLiteral("desktop-header:search"));
        app->type(QStringLiteral("Stade"));
        app->waitText(QStringLiteral("Stade Un"), 90s);
        app->screenshot(shot);
        app->key(QStringLiteral("Escape"));
    };
    channelFound(QStringLiteral("found-before"));
    // A start sends the account what it lacks (a source added before the first profile waits
    // for it); the sync status then says it is done.
    app->quit();
    app->start();
    app->waitShown(QStringLiteral("desktop-header:search"), 60s);
    app->click(QStringLiteral("desktop-header:settings"));
    app->click(QStringLiteral("settings-menu:advanced"));
    app->waitUntil(
        QStringLiteral("the account has the source"),
        [&] { return account.sourceCount(QStringLiteral("reset@example.com"), QStringLiteral("long enough")) == 1; },
        90s);
    const int fetches = sources->requestCount(QStringLiteral("/playlist.m3u"));

    app->wheel(QStringLiteral("settings:surround"), 20);
    app->waitSettled(QStringLiteral("maintenance:reset"));
    app->click(QStringLiteral("maintenance:reset"));
    app->waitShown(QStringLiteral("maintenance:confirm-yes"));
    app->waitText(QStringLiteral("Reset local data?"));
    app->screenshot(QStringLiteral("confirm"));
    app->click(QStringLiteral("maintenance:confirm-yes"));
    app->waitText(QStringLiteral("Local data reset and restored"), 90s);
    app->screenshot(QStringLiteral("reset"));
    app->click(QStringLiteral("settings-menu:sources"));
    app->waitUntil(
        QStringLiteral("the source is listed again"),
        [&] { return !app->items(QStringLiteral("source-row:")).isEmpty(); }, 60s);
    app->screenshot(QStringLiteral("source-back"));
    // The playlist is read again from its address, not from what the app kept.
    app->waitUntil(
        QStringLiteral("the playlist is fetched again"),
        [&] { return sources->requestCount(QStringLiteral("/playlist.m3u")) > fetches; }, 90s);
    channelFound(QStringLiteral("found-after"));
    // Still signed in, on the same profile (its name starts from the address's name).
    EXPECT_TRUE(app->itemWithText(QStringLiteral("resetAda")).shown());
    app->click(QStringLiteral("desktop-header:settings"));
    app->click(QStringLiteral("settings-menu:account"));
    app->waitText(QStringLiteral("reset@example.com"));
    app->screenshot(QStringLiteral("account-kept"));
    app->quit();

    // On TV, by the remote only: Advanced → "Reset local data" → "Reset"; the source comes back.
    app->setPreference(QStringLiteral("settings.surfaceOverride"), QStringLiteral("tv"));
    app->start();
    app->waitShown(QStringLiteral("tv-home"), 60s);
    const auto focused = [&] { return app->focus().name(); };
    app->waitUntil(QStringLiteral("the home has the focus"), [&] { return !focused().isEmpty(); });
    app->pressUntilFocused(QStringLiteral("Left"), QStringLiteral("rail:home"));
    app->pressUntilFocused(QStringLiteral("Down"), QStringLiteral("rail:settings"));
    app->key(QStringLiteral("Return"));
    app->waitShown(QStringLiteral("route:settings"));
    app->pressUntilFocused(QStringLiteral("Down"), QStringLiteral("settings:advanced"));
    app->key(QStringLiteral("Return"));
    app->waitShown(QStringLiteral("route:settings-advanced"));
    app->pressUntilFocused(QStringLiteral("Down"), QStringLiteral("maintenance:reset"));
    app->key(QStringLiteral("Return"));
    app->waitText(QStringLiteral("Reset local data?"));
    app->pressUntilFocused(QStringLiteral("Right"), QStringLiteral("maintenance:confirm-yes"));
    app->screenshot(QStringLiteral("confirm-tv"));
    const int tvFetches = sources->requestCount(QStringLiteral("/playlist.m3u"));
    app->key(QStringLiteral("Return"));
    app->waitText(QStringLiteral("Local data reset and restored"), 90s);
    app->screenshot(QStringLiteral("reset-tv"));
    app->waitUntil(
        QStringLiteral("the playlist is fetched again on TV"),
        [&] { return sources->requestCount(QStringLiteral("/playlist.m3u")) > tvFetches; }, 90s);
    app->quit();
}

// The add-ons of an add-on account are imported from Settings → Sources: the local source
// server answers as that account's service (at its origin); its add-ons are listed, imported and
// become sources.
TEST_F(EndToEnd, TheAddonsOfAnAddonAccountAreImportedAsSources)
{
    LocalSourceServer local;
    ASSERT_TRUE(local.start(QStringLiteral(OSTREL_SCREENSHOT_DIR "/../e2e-source-media")));
    qputenv("OSTREL_ADDON_ACCOUNT_BASE", local.panel.toUtf8());
    startWithPlaylist();
    app->key(QStringLiteral("Escape"));
    app->click(QStringLiteral("desktop-header:settings"));
    app->click(QStringLiteral("settings-menu:sources"));
    app->click(QStringLiteral("sources:import"));
    app->waitShown(QStringLiteral("stremio-import:email"));
    app->click(QStringLiteral("stremio-import:email"));
    app->type(local.addonEmail);
    app->click(QStringLiteral("stremio-import:password"));
    app->type(local.password);
    app->screenshot(QStringLiteral("sign-in"));
    app->click(QStringLiteral("stremio-import:continue"));
    app->waitShown(QStringLiteral("stremio-import:row:0"), 60s);
    app->waitSettled(QStringLiteral("stremio-import:import"));
    app->screenshot(QStringLiteral("addons"));
    app->click(QStringLiteral("stremio-import:import"));
    app->waitShown(QStringLiteral("stremio-import:summary"), 60s);
    app->screenshot(QStringLiteral("imported"));
    app->click(QStringLiteral("stremio-import:done"));
    app->waitUntil(
        QStringLiteral("the add-on is listed beside the playlist"),
        [&] { return app->items(QStringLiteral("source-row:")).size() >= 2; }, 60s);
    app->screenshot(QStringLiteral("sources"));
    qunsetenv("OSTREL_ADDON_ACCOUNT_BASE");
    app->quit();
}

TEST_F(EndToEnd, StartsAgainOfflineOnTvAndMobile)
{
    startWithPlaylist();
    app->quit();
    sources->stop();
    // Each surface's own frame must come up from local data alone.
    const std::pair<const char*, const char*> surfaces[] = {
        {"tv", "tv-rail"}, {"mobile", "mobile-shell"}, {"desktop", "desktop-shell"}};
    for (const auto& [surface, frame] : surfaces) {
        app->setPreference(QStringLiteral("settings.surfaceOverride"), QString::fromLatin1(surface));
        app->start();
        app->waitShown(QStringLiteral("app:root"), 60s);
        app->waitShown(QString::fromLatin1(frame), 60s);
        app->waitSettled(QString::fromLatin1(frame));
        app->screenshot(QStringLiteral("start-%1").arg(QString::fromLatin1(surface)));
        if (QLatin1String(surface) == QLatin1String("mobile")) {
            // The phone's Live page lists the channels kept from the last run, and its screens
            // load without a warning.
            app->click(QStringLiteral("mobile-nav-item-/live"));
            app->waitShown(QStringLiteral("live:mobile-browser"), 60s);
            app->waitSettled(QStringLiteral("route:live"));
            app->waitUntil(QStringLiteral("the Live page lists channels"),
                           [&] { return !app->items(QStringLiteral("live:mobile-row:")).isEmpty(); });
            app->screenshot(QStringLiteral("live-mobile"));
            // The phone lists its channels in the page: the desktop's picker never opens by itself.
            EXPECT_FALSE(app->item(QStringLiteral("live:channel-picker")).found());
            EXPECT_FALSE(app->logText().contains(QStringLiteral("Component is not ready")))
                << qPrintable(app->logText().right(2000));
        }
        app->quit();
    }
}

// Signed up on the local account server (a profile keeps where its titles stopped), with each
// local panel added in the onboarding, and the first profile named: the desktop home follows.
void signUpWithPanels(E2eApp& app, const QList<const LocalSourceServer*>& panels)
{
    app.start();
    app.click(QStringLiteral("legal:accept"));
    app.click(QStringLiteral("landing:sign_up"));
    app.click(QStringLiteral("register:email"));
    app.type(QStringLiteral("viewer@example.com"));
    app.click(QStringLiteral("register:password"));
    app.type(QStringLiteral("long enough"));
    app.click(QStringLiteral("register:confirm_password"));
    app.type(QStringLiteral("long enough"));
    app.key(QStringLiteral("Return"));
    app.waitShown(QStringLiteral("route:onboarding-sources"), 60s);
    for (int i = 0; i < panels.size(); ++i) {
        app.click(i == 0 ? QStringLiteral("onboarding-sources:add") : QStringLiteral("onboarding-sources:add-more"));
        app.click(QStringLiteral("source-type:xtream"));
        app.click(QStringLiteral("xtream:name"));
        app.type(i == 0 ? QStringLiteral("Panel") : QStringLiteral("Second panel"));
        app.click(QStringLiteral("xtream:base_url"));
        app.type(panels[i]->panel);
        app.click(QStringLiteral("xtream:username"));
        app.type(panels[i]->username);
        app.click(QStringLiteral("xtream:password"));
        app.type(panels[i]->password);
        app.click(QStringLiteral("source-form:submit"));
        app.waitShown(QStringLiteral("add-result:outcome"), 90s);
        // Back on the onboarding's sources step, which lists what was added.
        app.click(QStringLiteral("add-result:sources"));
    }
    app.waitShown(QStringLiteral("onboarding-sources:row-%1").arg(panels.size() - 1));
    app.screenshot(QStringLiteral("sources"));
    app.click(QStringLiteral("onboarding-sources:continue"));
    app.click(QStringLiteral("first-profile:name"));
    app.type(QStringLiteral("Ada"));
    app.click(QStringLiteral("first-profile:continue"));
    app.waitShown(QStringLiteral("desktop-header:search"), 60s);
}

// Opens the title whose suggestion's name ends with `id`, from the desktop search field.
void openSuggested(E2eApp& app, const QString& query, const QString& id,
                   const QString& field = QStringLiteral("desktop-header:search"))
{
    app.click(field);
    app.type(query);
    const QString preview = QStringLiteral("search-suggestion-preview-");
    QString found;
    app.waitUntil(
        QStringLiteral("the title is suggested"),
        [&] {
            for (const E2eItem& row : app.items(preview))
                if (row.name().endsWith(id))
                    found = row.name();
            return !found.isEmpty();
        },
        60s);
    app.screenshot(QStringLiteral("search"));
    app.click(QStringLiteral("search-suggestion-") + found.mid(preview.size()));
}

// A film two panels offer, found by search by a signed-up viewer: Play plays it, a stop
// part-way leaves "Resume" on its page and a press on it goes on from there, and "Where to
// watch" lists its streams of the two sources and plays the one picked.
TEST_F(EndToEnd, AFilmFoundBySearchPlaysResumesAndPlaysFromTheSourcePicked)
{
    LocalAccountServer account;
    ASSERT_TRUE(account.start());
    // Two panels offering the film under its catalogue id.
    LocalSourceServer local;
    ASSERT_TRUE(local.start(QStringLiteral(OSTREL_SCREENSHOT_DIR "/../e2e-source-media")));
    LocalSourceServer second;
    ASSERT_TRUE(second.start(QStringLiteral(OSTREL_SCREENSHOT_DIR "/../e2e-source-media")));
    signUpWithPanels(*app, {&local, &second});

    // The catalogue's film of 1996, which both panels offer.
    openSuggested(*app, QStringLiteral("Golden Tideline"), QStringLiteral("9101"));
    app->waitShown(QStringLiteral("route:details"), 60s);
    app->waitUntil(
        QStringLiteral("Play finds the film"),
        [&] { return app->item(QStringLiteral("detail:play")).text() == QStringLiteral("Play"); }, 60s);
    app->waitSettled(QStringLiteral("route:details"));
    app->screenshot(QStringLiteral("film"));

    // Played past the first 10 s (a shorter look keeps no place), then stopped: the page
    // offers "Resume".
    app->click(QStringLiteral("detail:play"));
    app->waitShown(QStringLiteral("route:player"), 60s);
    app->waitUntil(
        QStringLiteral("the film plays for 16 s"),
        [&] { return playedSeconds(app->item(QStringLiteral("player:overlay-time")).text()) >= 16; }, 60s);
    app->screenshot(QStringLiteral("playing"));
    app->key(QStringLiteral("Escape"));
    app->waitShown(QStringLiteral("route:details"), 60s);
    app->waitUntil(
        QStringLiteral("the page offers Resume"),
        [&] { return app->item(QStringLiteral("detail:play")).text() == QStringLiteral("Resume"); }, 60s);
    app->screenshot(QStringLiteral("resume"));
    app->click(QStringLiteral("detail:play"));
    app->waitShown(QStringLiteral("route:player"), 60s);
    app->waitUntil(
        QStringLiteral("the film goes on where it stopped"),
        [&] { return playedSeconds(app->item(QStringLiteral("player:overlay-time")).text()) >= 15; }, 30s);
    app->screenshot(QStringLiteral("resumed"));
    app->key(QStringLiteral("Escape"));
    app->waitShown(QStringLiteral("route:details"), 60s);

    // "Where to watch": a stream of each source; the second one plays.
    app->click(QStringLiteral("detail:sources"));
    app->waitShown(QStringLiteral("detail:source:1"), 60s);
    app->waitSettled(QStringLiteral("detail:where-to-watch-card"));
    app->screenshot(QStringLiteral("where-to-watch"));
    QStringList rows;
    for (const E2eItem& row : app->items(QStringLiteral("detail:source:")))
        rows.append(row.name());
    EXPECT_EQ(rows.size(), 2) << rows.join(QStringLiteral(", ")).toStdString();
    app->click(QStringLiteral("detail:source:1"));
    app->waitShown(QStringLiteral("route:player"), 60s);
    app->waitUntil(
        QStringLiteral("the stream picked plays"),
        [&] { return playedSeconds(app->item(QStringLiteral("player:overlay-time")).text()) >= 2; }, 60s);
    app->screenshot(QStringLiteral("picked-plays"));
    app->quit();
}

// The stream ranking rules reorder "Where to watch": two panels offer the same film, one as
// "1080p" and one as "720p"; the best quality comes first, then the quality rule set to "720p"
// in the Advanced settings puts the other panel's copy first, and that one plays.
TEST_F(EndToEnd, TheRankingRulesReorderWhereToWatchAndTheFirstStreamPlays)
{
    LocalAccountServer account;
    ASSERT_TRUE(account.start());
    LocalSourceServer local;
    ASSERT_TRUE(local.start(QStringLiteral(OSTREL_SCREENSHOT_DIR "/../e2e-source-media"),
                            {QStringLiteral("--film-tag"), QStringLiteral("1080p")}));
    LocalSourceServer second;
    ASSERT_TRUE(second.start(QStringLiteral(OSTREL_SCREENSHOT_DIR "/../e2e-source-media"),
                             {QStringLiteral("--film-tag"), QStringLiteral("720p")}));
    signUpWithPanels(*app, {&local, &second});

    // The titles of "Where to watch", in its order, once both panels are listed.
    QString searchField = QStringLiteral("desktop-header:search");
    const auto whereToWatch = [&](const QString& step) {
        // The phone's search bar is on its home, the first tab.
        if (!app->item(searchField).shown())
            app->click(app->items(QStringLiteral("mobile-nav-item-")).first().name());
        openSuggested(*app, QStringLiteral("Golden Tideline"), QStringLiteral("9101"), searchField);
        app->waitShown(QStringLiteral("route:details"), 60s);
        app->waitUntil(
            QStringLiteral("Play finds the film"),
            [&] { return app->item(QStringLiteral("detail:play")).text() == QStringLiteral("Play"); }, 60s);
        app->click(QStringLiteral("detail:sources"));
        app->waitShown(QStringLiteral("detail:source:1"), 60s);
        app->waitSettled(QStringLiteral("detail:where-to-watch-card"));
        app->screenshot(step);
        QStringList titles;
        for (const E2eItem& row : app->items(QStringLiteral("detail:source-title:")))
            titles.append(row.text());
        return titles;
    };
    const QStringList before = whereToWatch(QStringLiteral("where-to-watch-default"));
    ASSERT_EQ(before.size(), 2) << before.join(QStringLiteral(", ")).toStdString();
    EXPECT_TRUE(before[0].endsWith(QStringLiteral("1080p"))) << before.join(QStringLiteral(", ")).toStdString();
    EXPECT_TRUE(before[1].endsWith(QStringLiteral("720p"))) << before.join(QStringLiteral(", ")).toStdString();
    app->key(QStringLiteral("Escape"));
    app->waitGone(QStringLiteral("detail:where-to-watch-card"));

    // Advanced → "Stream ranking": "Video quality" set to "720p".
    app->click(QStringLiteral("desktop-header:settings"));
    app->click(QStringLiteral("settings-menu:advanced"));
    app->wheel(QStringLiteral("settings:surround"), 6);
    app->waitSettled(QStringLiteral("ranking:value:quality"));
    app->click(QStringLiteral("ranking:value:quality"));
    app->screenshot(QStringLiteral("quality-choices"));
    app->clickText(QStringLiteral("720p"));
    app->waitUntil(QStringLiteral("the quality rule reads 720p"), [&] {
        for (const E2eItem& text : app->items(QStringLiteral("option-list:text")))
            if (text.text() == QStringLiteral("720p"))
                return true;
        return false;
    });
    app->waitShown(QStringLiteral("ranking:reset"));
    app->screenshot(QStringLiteral("ranking-720p"));
    // The tap on the sheet's entry reaches nothing below it (the "Source priority" row there).
    QStringList rules;
    for (const E2eItem& rule : app->items(QStringLiteral("ranking:rule:")))
        rules.append(rule.name());
    EXPECT_EQ(rules, (QStringList{QStringLiteral("ranking:rule:language"), QStringLiteral("ranking:rule:quality"),
                                  QStringLiteral("ranking:rule:confidence")}));

    const QStringList after = whereToWatch(QStringLiteral("where-to-watch-720p"));
    ASSERT_EQ(after.size(), 2) << after.join(QStringLiteral(", ")).toStdString();
    EXPECT_TRUE(after[0].endsWith(QStringLiteral("720p"))) << after.join(QStringLiteral(", ")).toStdString();
    EXPECT_TRUE(after[1].endsWith(QStringLiteral("1080p"))) << after.join(QStringLiteral(", ")).toStdString();

    // The first row plays.
    app->click(QStringLiteral("detail:source:0"));
    app->waitShown(QStringLiteral("route:player"), 60s);
    app->waitUntil(
        QStringLiteral("the stream ranked first plays"),
        [&] { return playedSeconds(app->item(QStringLiteral("player:overlay-time")).text()) >= 2; }, 60s);
    app->screenshot(QStringLiteral("first-plays"));
    app->quit();

    // On the phone adaptive streaming aims at 1080p whatever quality the rule names; switched
    // off, the rule's 720p ranks first again. "Reset to default" then brings the best first.
    app->setPreference(QStringLiteral("settings.surfaceOverride"), QStringLiteral("mobile"));
    app->start();
    app->waitShown(QStringLiteral("mobile-shell"), 60s);
    searchField = QStringLiteral("mobile:search");
    const QStringList adaptive = whereToWatch(QStringLiteral("where-to-watch-mobile-adaptive"));
    ASSERT_EQ(adaptive.size(), 2) << adaptive.join(QStringLiteral(", ")).toStdString();
    EXPECT_TRUE(adaptive[0].endsWith(QStringLiteral("1080p"))) << adaptive.join(QStringLiteral(", ")).toStdString();
    app->key(QStringLiteral("Escape"));
    app->waitGone(QStringLiteral("detail:where-to-watch-card"));
    app->click(QStringLiteral("mobile-detail:back"));
    app->click(QStringLiteral("mobile-nav-item-/settings"));
    app->waitShown(QStringLiteral("route:settings"));
    app->clickText(QStringLiteral("Playback"));
    app->clickText(QStringLiteral("Video & quality"));
    app->waitSettled(QStringLiteral("settings:adaptive"));
    app->click(QStringLiteral("settings:adaptive"));
    app->screenshot(QStringLiteral("adaptive-off-mobile"));
    const QStringList kept = whereToWatch(QStringLiteral("where-to-watch-mobile-720p"));
    ASSERT_EQ(kept.size(), 2) << kept.join(QStringLiteral(", ")).toStdString();
    EXPECT_TRUE(kept[0].endsWith(QStringLiteral("720p"))) << kept.join(QStringLiteral(", ")).toStdString();
    app->key(QStringLiteral("Escape"));
    app->waitGone(QStringLiteral("detail:where-to-watch-card"));
    app->click(QStringLiteral("mobile-detail:back"));
    app->click(QStringLiteral("mobile-nav-item-/settings"));
    app->waitShown(QStringLiteral("route:settings"));
    app->clickText(QStringLiteral("Advanced"));
    app->waitShown(QStringLiteral("route:settings-advanced"));
    app->wheel(QStringLiteral("settings:surround"), 8);
    app->waitSettled(QStringLiteral("ranking:reset"));
    app->screenshot(QStringLiteral("ranking-mobile"));
    app->click(QStringLiteral("ranking:reset"));
    app->waitGone(QStringLiteral("ranking:reset"));
    const QStringList reset = whereToWatch(QStringLiteral("where-to-watch-mobile-default"));
    ASSERT_EQ(reset.size(), 2) << reset.join(QStringLiteral(", ")).toStdString();
    EXPECT_TRUE(reset[0].endsWith(QStringLiteral("1080p"))) << reset.join(QStringLiteral(", ")).toStdString();
    app->click(QStringLiteral("detail:source:0"));
    app->waitShown(QStringLiteral("route:player"), 60s);
    app->waitUntil(
        QStringLiteral("the stream ranked first plays on the phone"),
        [&] { return playedSeconds(app->item(QStringLiteral("player:overlay-time")).text()) >= 2; }, 60s);
    app->screenshot(QStringLiteral("first-plays-mobile"));
    app->quit();
}

// A series of the panel: a season picked, an episode played, up-next starting the next one by
// itself, the season marked watched from an episode's options, and the progress cleared.
TEST_F(EndToEnd, ASeriesSeasonIsPickedItsEpisodesPlayOnAndItsMarksAreSetAndCleared)
{
    LocalAccountServer account;
    ASSERT_TRUE(account.start());
    LocalSourceServer local;
    ASSERT_TRUE(local.start(QStringLiteral(OSTREL_SCREENSHOT_DIR "/../e2e-source-media")));
    signUpWithPanels(*app, {&local});
    // Two seasons of three episodes in the panel.
    openSuggested(*app, QStringLiteral("Northern Lantern"), QStringLiteral("9202"));
    app->waitShown(QStringLiteral("route:series"), 60s);
    // Each season shows its own episodes.
    app->waitShown(QStringLiteral("season:2"), 60s);
    app->click(QStringLiteral("season:2"));
    app->waitShown(QStringLiteral("episode:s2e1"), 60s);
    // The episodes are below the fold.
    app->wheel(QStringLiteral("route:series"), 5);
    app->waitSettled(QStringLiteral("episode:s2e1"));
    app->screenshot(QStringLiteral("season-2"));
    // An episode of the second season plays too.
    app->click(QStringLiteral("episode:s2e1"));
    app->waitShown(QStringLiteral("route:player"), 60s);
    app->waitUntil(
        QStringLiteral("the second season's episode plays"),
        [&] { return playedSeconds(app->item(QStringLiteral("player:overlay-time")).text()) >= 2; }, 60s);
    app->screenshot(QStringLiteral("season-2-episode"));
    app->key(QStringLiteral("Escape"));
    app->waitGone(QStringLiteral("player:view"), 30s);
    app->waitShown(QStringLiteral("season:1"), 60s);
    app->click(QStringLiteral("season:1"));
    app->waitSettled(QStringLiteral("episode:s1e1"));
    app->screenshot(QStringLiteral("season-1"));

    // The first episode plays (75 s); in its last 30 s up-next comes and starts the second by
    // itself.
    app->click(QStringLiteral("episode:s1e1"));
    app->waitShown(QStringLiteral("route:player"), 60s);
    app->waitUntil(
        QStringLiteral("the first episode plays"),
        [&] { return app->item(QStringLiteral("player:headline-episode")).text().contains(QStringLiteral("E1")); },
        60s);
    app->screenshot(QStringLiteral("episode-1"));
    app->waitShown(QStringLiteral("player:up-next"), 90s);
    app->screenshot(QStringLiteral("up-next"));
    app->waitUntil(
        QStringLiteral("up-next starts the second episode"),
        [&] { return app->item(QStringLiteral("player:headline-episode")).text().contains(QStringLiteral("E2")); },
        60s);
    app->screenshot(QStringLiteral("episode-2"));
    // Escape leaves the player (a first one may go to a card or the controls).
    for (int i = 0; i < 5 && app->item(QStringLiteral("player:view")).found(); ++i) {
        app->key(QStringLiteral("Escape"));
        QThread::msleep(1500);
    }
    app->waitGone(QStringLiteral("player:view"), 30s);

    // The season marked watched from the first episode's options.
    app->waitSettled(QStringLiteral("episode:s1e1"), 60s);
    app->moveTo(app->item(QStringLiteral("episode:s1e1")).rect().center());
    app->click(QStringLiteral("episode-options:1"));
    app->waitShown(QStringLiteral("episode-option:seasonWatched"));
    app->screenshot(QStringLiteral("episode-options"));
    // The option sits over the next episode's card: the click is the menu's only.
    app->click(QStringLiteral("episode-option:seasonWatched"));
    app->waitShown(QStringLiteral("episode-watched:3"), 60s);
    QThread::msleep(1500);
    EXPECT_FALSE(app->item(QStringLiteral("route:player")).shown());
    app->screenshot(QStringLiteral("season-watched"));

    // Clearing the progress takes every mark away.
    app->click(QStringLiteral("detail:clearProgress"));
    app->waitGone(QStringLiteral("episode-watched:3"), 60s);
    app->screenshot(QStringLiteral("cleared"));
    app->quit();
}

} // namespace
} // namespace ostrel::test

namespace ostrel::test {
namespace {

// A new user's whole road with the account server: sign-up by e-mail on the desktop, the
// address confirmed with the mailed code, a first profile with its avatar, a PIN set in the
// editor, log-out; then a TV signs in with the device code approved "on the phone" and opens
// the protected profile through the keypad; the phone renames the profile; back on the desktop
// the profile loses its PIN, the password is changed and the account deleted.
TEST_F(EndToEnd, ANewAccountIsWalkedFromSignUpToDeletion)
{
    LocalAccountServer account;
    ASSERT_TRUE(account.start());
    const QString email = QStringLiteral("walker@example.com");
    const QString password = QStringLiteral("long enough");

    app->start();
    app->click(QStringLiteral("legal:accept"));
    app->click(QStringLiteral("landing:sign_up"));
    app->waitShown(QStringLiteral("register:email"));
    app->click(QStringLiteral("register:email"));
    app->type(email);
    app->click(QStringLiteral("register:password"));
    app->type(password);
    app->click(QStringLiteral("register:confirm_password"));
    app->type(password);
    app->screenshot(QStringLiteral("1-sign-up"));
    app->click(QStringLiteral("register:submit"));
    app->waitShown(QStringLiteral("route:onboarding-sources"), 60s);

    // The address, confirmed with the code from the server's mail.
    app->click(QStringLiteral("verify_notice:have_code"));
    app->waitShown(QStringLiteral("verification_code:field"));
    app->click(QStringLiteral("verification_code:field"));
    const QString code = account.mailedCode(QStringLiteral("email-verification"));
    ASSERT_EQ(code.size(), 6);
    app->type(code);
    app->screenshot(QStringLiteral("2-code"));
    app->key(QStringLiteral("Return"));
    app->waitGone(QStringLiteral("verify_notice"));
    app->screenshot(QStringLiteral("3-confirmed"));

    // The first profile: its name and an avatar.
    app->click(QStringLiteral("onboarding-sources:later"));
    app->waitShown(QStringLiteral("route:onboarding-profiles"), 60s);
    app->click(QStringLiteral("first-profile:name"));
    app->key(QStringLiteral("ctrl+a"));
    app->type(QStringLiteral("Walker"));
    app->click(QStringLiteral("avatar-choice:ember_01"));
    app->screenshot(QStringLiteral("4-first-profile"));
    app->click(QStringLiteral("first-profile:continue"));
    app->waitShown(QStringLiteral("desktop-hero"), 60s);

    // Its PIN, in the editor opened from its row on the account page.
    const auto openAccount = [&] {
        app->click(QStringLiteral("desktop-header:settings"));
        app->waitShown(QStringLiteral("route:settings"));
        app->clickText(QStringLiteral("Account"));
        app->waitShown(QStringLiteral("account:header"), 60s);
        app->waitUntil(QStringLiteral("the profile is listed"),
                       [&] { return !app->items(QStringLiteral("profile-row:")).isEmpty(); });
        QString row;
        for (const E2eItem& item : app->items(QStringLiteral("profile-row:")))
            if (item.name().count(QLatin1Char(':')) == 1)
                row = item.name();
        return row;
    };
    const QString row = openAccount();
    ASSERT_FALSE(row.isEmpty());
    app->click(row + QStringLiteral(":name"));
    app->waitShown(QStringLiteral("profile-editor:pin"));
    app->click(QStringLiteral("profile-editor:pin"));
    app->type(QStringLiteral("1234"));
    app->screenshot(QStringLiteral("5-editor-pin"));
    app->click(QStringLiteral("profile-editor:save"));
    app->waitShown(row + QStringLiteral(":pin-badge"), 60s);
    app->screenshot(QStringLiteral("6-pin-set"));

    app->click(QStringLiteral("account:log-out"));
    app->click(QStringLiteral("sign-out-dialog:confirm"));
    app->waitShown(QStringLiteral("landing:sign_in"), 60s);
    app->screenshot(QStringLiteral("7-logged-out"));
    app->quit();

    // TV: the device code, approved for the account; the protected profile opens by the keypad.
    app->setPreference(QStringLiteral("settings.surfaceOverride"), QStringLiteral("tv"));
    app->start();
    app->waitUntil(
        QStringLiteral("the TV shows a device code"),
        [&] { return !app->item(QStringLiteral("qr:user-code")).text().isEmpty(); }, 60s);
    app->waitSettled(QStringLiteral("qr:user-code"));
    // Only for the picture: the veil over a new screen fades in 0.6 s.
    QThread::msleep(800);
    app->screenshot(QStringLiteral("8-tv-code"));
    const QString shown = app->item(QStringLiteral("qr:user-code")).text();
    ASSERT_EQ(account.deviceCode(), shown);
    ASSERT_TRUE(account.approve(shown, email));
    app->waitUntil(
        QStringLiteral("the picker's tile has the focus"),
        [&] { return app->focus().name().startsWith(QStringLiteral("profile-tile:")); }, 60s);
    app->screenshot(QStringLiteral("9-tv-picker"));
    app->key(QStringLiteral("Return"));
    app->waitShown(QStringLiteral("pin-keypad"));
    app->type(QStringLiteral("1234"));
    app->screenshot(QStringLiteral("10-tv-keypad"));
    app->key(QStringLiteral("Return"));
    app->waitShown(QStringLiteral("tv-home"), 60s);
    app->waitSettled(QStringLiteral("tv-home"));
    app->screenshot(QStringLiteral("11-tv-home"));
    // The rail's profile entry is reached by Left and Down, and shows where the focus is.
    app->key(QStringLiteral("Left"));
    for (int i = 0; i < 8 && app->focus().name() != QStringLiteral("rail:profile"); ++i) {
        app->key(QStringLiteral("Down"));
        QThread::msleep(150);
    }
    app->waitUntil(QStringLiteral("the rail's profile entry has the focus"),
                   [&] { return app->focus().name() == QStringLiteral("rail:profile"); });
    QThread::msleep(500); // only for the picture: the rail opens
    app->screenshot(QStringLiteral("11-tv-rail-profile"));
    app->quit();

    // The remembered profile asks its PIN straight away when the program starts again.
    const auto startWithPin = [&](const char* surface, const QString& home) {
        app->setPreference(QStringLiteral("settings.surfaceOverride"), QString::fromLatin1(surface));
        app->start();
        app->waitShown(QStringLiteral("pin-prompt:field"), 60s);
        app->click(QStringLiteral("pin-prompt:field"));
        app->type(QStringLiteral("1234"));
        app->key(QStringLiteral("Return"));
        app->waitShown(home, 60s);
    };

    // The phone: the profile renamed in the editor opened from its row.
    startWithPin("mobile", QStringLiteral("mobile-hero"));
    app->click(QStringLiteral("mobile-nav-item-/settings"));
    app->waitShown(QStringLiteral("route:settings"));
    app->waitSettled(QStringLiteral("settings:identity-hero"));
    app->screenshot(QStringLiteral("12-phone-settings"));
    app->click(QStringLiteral("settings:identity-hero"));
    app->waitShown(row + QStringLiteral(":name"), 60s);
    app->click(row + QStringLiteral(":name"));
    app->waitShown(QStringLiteral("profile-editor:name"));
    app->click(QStringLiteral("profile-editor:name"));
    app->key(QStringLiteral("ctrl+a"));
    app->type(QStringLiteral("Walker Two"));
    app->waitSettled(QStringLiteral("profile-editor:title"));
    // The editor's header stands under the top bar, not behind it.
    EXPECT_GE(app->item(QStringLiteral("profile-editor:title")).rect().top(),
              app->item(QStringLiteral("mobile-search-shell")).rect().bottom());
    app->screenshot(QStringLiteral("13-phone-rename"));
    app->click(QStringLiteral("profile-editor:save"));
    app->waitUntil(
        QStringLiteral("the row is renamed"),
        [&] { return app->item(row + QStringLiteral(":name")).text() == QStringLiteral("Walker Two"); }, 60s);
    app->waitGone(QStringLiteral("route:profile-editor"));
    app->waitSettled(row + QStringLiteral(":name"));
    app->screenshot(QStringLiteral("14-phone-renamed"));
    app->quit();

    // The desktop: the PIN removed, the password changed, the account deleted.
    startWithPin("desktop", QStringLiteral("desktop-hero"));
    openAccount();

    app->click(row + QStringLiteral(":menu"));
    app->click(row + QStringLiteral(":menu-pin"));
    app->waitShown(QStringLiteral("remove_pin:password"));
    app->click(QStringLiteral("remove_pin:password"));
    app->type(password);
    app->key(QStringLiteral("Return"));
    app->waitText(QStringLiteral("This profile is no longer protected by a PIN."), 60s);
    app->waitGone(row + QStringLiteral(":pin-badge"));
    app->screenshot(QStringLiteral("15-pin-removed"));

    const QString next = QStringLiteral("longer still");
    app->click(QStringLiteral("account:change-password"));
    app->waitShown(QStringLiteral("change_password:current"));
    app->click(QStringLiteral("change_password:current"));
    app->type(password);
    app->click(QStringLiteral("change_password:new"));
    app->type(next);
    app->click(QStringLiteral("change_password:confirm"));
    app->type(next);
    app->click(QStringLiteral("change_password:confirm_button"));
    app->waitText(QStringLiteral("Password updated."), 60s);
    app->screenshot(QStringLiteral("16-password-changed"));

    app->click(QStringLiteral("account:delete_row"));
    app->waitShown(QStringLiteral("account:delete_password"));
    app->click(QStringLiteral("account:delete_password"));
    app->type(next);
    app->screenshot(QStringLiteral("17-delete"));
    app->click(QStringLiteral("account:delete_confirm"));
    app->waitShown(QStringLiteral("landing:sign_in"), 60s);
    app->screenshot(QStringLiteral("18-deleted"));
    app->quit();
}

} // namespace
} // namespace ostrel::test
