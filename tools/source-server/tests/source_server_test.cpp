// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QProcess>
#include <QTimer>

#include <memory>

using namespace ostrel::test;

namespace {

// The space and the plus sign need different encodings by place: in a query string the password is
// written pa+ss%2Bword, in a path segment pa%20ss+word. The same value goes to the server and to
// the index tool, so changing it means changing the hand-encoded forms in the tests too.
const QByteArray kPassword = "pa ss+word";

// One HTTP exchange, copied out of the reply so that it outlives the network objects. A status of
// 0 means that no HTTP status was received, which no test expects, so a failed connection shows up
// as a wrong status.
struct Answer {
    int status = 0;
    QByteArray contentType;
    QByteArray body;
    // Finds a header whatever the case of the name asked for, because fetch() stores the keys in
    // lower case. A header that was not sent gives an empty value.
    QByteArray header(const QByteArray& name) const { return headers.value(name.toLower()); }
    // Keys must be lower case, or header() cannot find them.
    QHash<QByteArray, QByteArray> headers;
};

// The real program, started on a free port, with its ready line read.
class RunningServer {
public:
    // Blocks until the program has printed its first line, has ended or 180 seconds have passed.
    // It reports no failure itself: without a usable line `ready` stays empty and so does
    // origin(), which is why the tests check origin() before anything else. `extra` is added after
    // the fixed options.
    explicit RunningServer(QStringList extra = {})
    {
        // Starts from the system environment, so that the child keeps variables such as PATH, and
        // adds the password to it. The environment has to be set before start(), as a running
        // process does not take up changes.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("OSTREL_SOURCE_SERVER_PASSWORD"), QString::fromUtf8(kPassword));
        m_process.setProcessEnvironment(env);
        // The three lengths differ (4, 6 and 5 seconds), so a probed duration tells which option a
        // file was made with. The track test expects 6 for films and 5 for episodes and must
        // change along with these.
        m_process.start(QStringLiteral(OSTREL_SOURCE_SERVER),
                        QStringList{QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--media"),
                                    QStringLiteral(OSTREL_SERVER_MEDIA), QStringLiteral("--media-seconds"),
                                    QStringLiteral("4"), QStringLiteral("--film-seconds"), QStringLiteral("6"),
                                    QStringLiteral("--episode-seconds"), QStringLiteral("5")} +
                            extra);
        // The wait goes in slices of 200 ms, so that an early exit or the time limit is noticed
        // soon. Waiting for canReadLine() rather than for any output keeps half a JSON line from
        // being parsed when the output comes in pieces.
        QElapsedTimer timer;
        timer.start();
        // The first start makes the media with ffmpeg.
        while (!m_process.canReadLine() && m_process.state() != QProcess::NotRunning && timer.elapsed() < 180000)
            m_process.waitForReadyRead(200);
        // Takes the first line only. Text that is not a JSON object gives an empty object, not an
        // error.
        ready = QJsonDocument::fromJson(m_process.readLine()).object();
    }
    ~RunningServer()
    {
        // kill() only asks for the end of the process; the wait lets it finish before m_process is
        // destroyed, since destroying a QProcess that still runs makes Qt warn and block there.
        m_process.kill();
        m_process.waitForFinished(5000);
    }

    QString origin() const { return ready.value(QStringLiteral("origin")).toString(); }

    // The addresses and names the server reports about itself. Tests take them from here because
    // the port differs from run to run.
    QJsonObject ready;

private:
    QProcess m_process;
};

// Makes an asynchronous Qt request look synchronous by running a local event loop until the reply
// finishes or 30 seconds pass. HTTP errors such as 403 or 416 come back as ordinary answers for
// the caller to check.
Answer fetch(const QString& url, const QByteArray& method = "GET", const QByteArray& body = {},
             const QList<QPair<QByteArray, QByteArray>>& headers = {})
{
    // Declared before the reply on purpose of lifetime: the manager is the reply's QObject parent,
    // so the reply must be destroyed first or it would be deleted twice.
    QNetworkAccessManager manager;
    QNetworkRequest request{QUrl(url)};
    for (const auto& [name, value] : headers)
        request.setRawHeader(name, value);
    if (!body.isEmpty())
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    // One call serves GET and POST alike, with the method passed as text.
    std::unique_ptr<QNetworkReply> reply(manager.sendCustomRequest(request, method, body));
    QEventLoop loop;
    QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // The loop is the timer's context object, so when the reply comes first and the loop goes out
    // of scope, the pending timer is dropped with it.
    QTimer::singleShot(30000, &loop, &QEventLoop::quit);
    loop.exec();
    Answer answer;
    // Without a status the attribute is an invalid QVariant, which toInt() turns into 0.
    answer.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    answer.contentType = reply->rawHeader("Content-Type");
    for (const auto& [name, value] : reply->rawHeaderPairs())
        answer.headers.insert(name.toLower(), value);
    answer.body = reply->readAll();
    return answer;
}

// A body that is not a JSON object gives an empty object, so a check for a member then fails
// instead of crashing.
QJsonObject jsonOf(const Answer& answer) { return QJsonDocument::fromJson(answer.body).object(); }

TEST(SourceServer, AnswersEachProtocolPath)
{
    RunningServer server({QStringLiteral("--live"), QStringLiteral("12"), QStringLiteral("--films"),
                          QStringLiteral("8"), QStringLiteral("--series"), QStringLiteral("5")});
    ASSERT_FALSE(server.origin().isEmpty()) << "no ready line";
    EXPECT_FALSE(server.ready.contains(QStringLiteral("password"))) << "a known password is not shown";
    const QString user = server.ready.value(QStringLiteral("username")).toString();
    // arg() replaces the lowest-numbered marker, here %1, and leaves the %2 of %2B alone. A second
    // arg() on this string would overwrite that %2 and spoil the password.
    const QString credentials = QStringLiteral("username=%1&password=pa+ss%2Bword").arg(user);
    // The same holds for %20, which arg() would read as marker 20 once %1 is gone. Fill this
    // template with a single arg() only.
    const QString streamCredentials = QStringLiteral("%1/pa%20ss+word").arg(user);

    struct Case {
        QString path;
        int status;
        QByteArray contentType;
        QByteArray contains; // in the body, or at its start for binary media
    };
    // Tells which comparison a case gets. A short binary mark such as the single byte 0x47 is also
    // the letter G and could turn up anywhere in a body, so it only proves something at the very
    // start.
    const auto binary = [](const QByteArray& type) {
        return type.startsWith("video/") || type.startsWith("image/") || type == "application/gzip";
    };
    // Wrong credentials are answered in two ways: the panel's API says 200 with "auth":0, while a
    // stream address says 403. The MP4 mark is built with an explicit length of 3, because a plain
    // "\0\0\0" literal would be read as an empty string, and every body starts with that.
    const QList<Case> cases{
        {QStringLiteral("/player_api.php?") + credentials, 200, "application/json", "\"auth\":1"},
        {QStringLiteral("/player_api.php?username=%1&password=wrong").arg(user), 200, "application/json", "\"auth\":0"},
        {QStringLiteral("/player_api.php?action=get_live_categories&") + credentials, 200, "application/json",
         "\"category_name\":\"Live 1\""},
        // The first film and series carry the local catalogue's titles and ids.
        {QStringLiteral("/player_api.php?action=get_vod_streams&") + credentials, 200, "application/json",
         "\"name\":\"The Golden Tideline (1996)\""},
        {QStringLiteral("/player_api.php?action=get_series&") + credentials, 200, "application/json",
         "\"tmdb\":\"9201\""},
        {QStringLiteral("/player_api.php?action=get_series_info&series_id=300001&") + credentials, 200,
         "application/json", "\"episodes\""},
        {QStringLiteral("/xmltv.php?") + credentials, 200, "application/xml", "<programme start="},
        {QStringLiteral("/live/%1/100001.ts").arg(streamCredentials), 200, "video/mp2t", "\x47"},
        {QStringLiteral("/live/%1/100002.m3u8").arg(streamCredentials), 200, "application/vnd.apple.mpegurl",
         "#EXT-X-MEDIA-SEQUENCE:"},
        {QStringLiteral("/live/%1/wrong/100001.ts").arg(user), 403, "text/plain", "Forbidden"},
        {QStringLiteral("/live/%1/199999.ts").arg(streamCredentials), 404, "text/plain", "not found"},
        {QStringLiteral("/movie/%1/200001.mkv").arg(streamCredentials), 200, "video/mp4", QByteArray("\0\0\0", 3)},
        {QStringLiteral("/series/%1/401102.mp4").arg(streamCredentials), 200, "video/mp4", QByteArray("\0\0\0", 3)},
        {QStringLiteral("/series/%1/401109.mp4").arg(streamCredentials), 404, "text/plain", "not found"},
        {QStringLiteral("/timeshift/%1/60/2027-01-01:02-00/100001.ts").arg(streamCredentials), 200, "video/mp2t",
         "\x47"},
        {QStringLiteral("/playlist.m3u"), 200, "audio/x-mpegurl", "catchup=\"default\" catchup-days=\"7\""},
        {QStringLiteral("/playlist.m3u"), 200, "audio/x-mpegurl", ",The Golden Tideline (1996)\n"},
        {QStringLiteral("/guide.xml"), 200, "application/xml", "<channel id=\"channel-100001.fr\">"},
        {QStringLiteral("/guide.xml.gz"), 200, "application/gzip", "\x1f\x8b"},
        {QStringLiteral("/addon/manifest.json"), 200, "application/json", "\"resources\":[\"catalog\",\"stream\"]"},
        {QStringLiteral("/addon/catalog/movie/local-films.json"), 200, "application/json", "\"id\":\"tt809101\""},
        {QStringLiteral("/addon/catalog/movie/nothing.json"), 404, "text/plain", "not found"},
        {QStringLiteral("/addon/stream/movie/tt809103.json"), 200, "application/json", "/m3u/movie/3.mp4"},
        {QStringLiteral("/addon/stream/series/tt809202:1:2.json"), 200, "application/json", "/m3u/series/2-1-2.mp4"},
        {QStringLiteral("/addon/stream/movie/tt1.json"), 200, "application/json", "{\"streams\":[]}"},
        {QStringLiteral("/images/logo-100001.png"), 200, "image/png", "\x89PNG"},
    };
    for (const Case& c : cases) {
        // Names the path in each failure message, as all cases share the same checks.
        SCOPED_TRACE(c.path.toStdString());
        const Answer answer = fetch(server.origin() + c.path);
        EXPECT_EQ(answer.status, c.status);
        // Compares the start only, which leaves room for parameters such as a charset after the
        // type.
        EXPECT_TRUE(answer.contentType.startsWith(c.contentType)) << answer.contentType.toStdString();
        if (binary(c.contentType))
            EXPECT_TRUE(answer.body.startsWith(c.contains));
        else
            EXPECT_TRUE(answer.body.contains(c.contains)) << answer.body.left(300).toStdString();
    }
}

TEST(SourceServer, ServesRangesOfFilmsAndRefusesRangesPastTheEnd)
{
    RunningServer server;
    ASSERT_FALSE(server.origin().isEmpty());
    const QString film = server.origin() + QStringLiteral("/m3u/movie/1.mp4");
    // The whole film is the reference that each part is compared with, byte for byte.
    const Answer whole = fetch(film);
    ASSERT_EQ(whole.status, 200);
    // Keeps the fixed ranges below inside the file and apart from its end.
    ASSERT_GT(whole.body.size(), 1000);
    EXPECT_EQ(whole.header("Accept-Ranges"), "bytes");

    struct Case {
        QByteArray range;
        int status;
        qsizetype first;
        qsizetype length;
    };
    const qsizetype size = whole.body.size();
    // With a film of 5000 bytes, "bytes=100-" gives 4900 bytes from offset 100 and "bytes=-50"
    // gives the last 50, from offset 4950. Offsets run from 0 to 4999, so "bytes=5000-" is the
    // first range that cannot be met and is answered with 416.
    const QList<Case> cases{
        {"bytes=0-99", 206, 0, 100},
        {"bytes=100-", 206, 100, size - 100},
        {"bytes=-50", 206, size - 50, 50},
        {"bytes=" + QByteArray::number(size) + '-', 416, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.range.toStdString());
        const Answer part = fetch(film, "GET", {}, {{"Range", c.range}});
        EXPECT_EQ(part.status, c.status);
        // For the 416 case this is mid(0, 0), so the body has to be empty.
        EXPECT_EQ(part.body, whole.body.mid(c.first, c.length));
        if (c.status == 206) {
            // The last offset in Content-Range is inclusive, hence the minus 1: 100 bytes from 0
            // are "bytes 0-99/5000" for a film of 5000 bytes.
            EXPECT_EQ(part.header("Content-Range"), "bytes " + QByteArray::number(c.first) + '-' +
                                                        QByteArray::number(c.first + c.length - 1) + '/' +
                                                        QByteArray::number(size));
        }
    }
}

TEST(SourceServer, AddonAccountSignsInAndListsItsAddons)
{
    RunningServer server;
    ASSERT_FALSE(server.origin().isEmpty());
    const QString api = server.ready.value(QStringLiteral("addonAccount")).toString();
    const QByteArray email = server.ready.value(QStringLiteral("addonEmail")).toString().toUtf8();

    // A refused sign-in is still HTTP 200; the refusal is in the "error" member of the body.
    const Answer refused = fetch(api + QStringLiteral("/login"), "POST",
                                 R"({"email":")" + email + R"(","password":"nope","facebook":false})");
    EXPECT_EQ(refused.status, 200);
    EXPECT_TRUE(jsonOf(refused).contains(QStringLiteral("error")));

    // The e-mail and password are pasted into the JSON unescaped, so neither may hold a quote or a
    // backslash.
    const Answer login = fetch(api + QStringLiteral("/login"), "POST",
                               R"({"email":")" + email + R"(","password":")" + kPassword + R"(","facebook":false})");
    const QString key =
        jsonOf(login).value(QStringLiteral("result")).toObject().value(QStringLiteral("authKey")).toString();
    // An error answer has no "result", which leaves the key empty and stops the test here, with
    // the body shown.
    ASSERT_GE(key.size(), 16) << login.body.toStdString();

    // A key that no sign-in handed out gets an error, not a list.
    const Answer stranger = fetch(api + QStringLiteral("/addonCollectionGet"), "POST",
                                  R"({"type":"AddonCollectionGet","authKey":"made-up"})");
    EXPECT_TRUE(jsonOf(stranger).contains(QStringLiteral("error")));

    const Answer collection = fetch(api + QStringLiteral("/addonCollectionGet"), "POST",
                                    R"({"type":"AddonCollectionGet","authKey":")" + key.toUtf8() + R"("})");
    const QJsonArray addons =
        jsonOf(collection).value(QStringLiteral("result")).toObject().value(QStringLiteral("addons")).toArray();
    ASSERT_FALSE(addons.isEmpty()) << collection.body.toStdString();
    const QString transport = addons[0].toObject().value(QStringLiteral("transportUrl")).toString();
    // The account must hand out the very address that the ready line gives for the add-on, and the
    // next check makes sure that it answers.
    EXPECT_EQ(transport, server.ready.value(QStringLiteral("addon")).toString());
    EXPECT_EQ(fetch(transport).status, 200);

    // Unreadable JSON is a failure at the HTTP level, unlike the wrong password above.
    const Answer broken = fetch(api + QStringLiteral("/login"), "POST", "{not json");
    EXPECT_EQ(broken.status, 400);
}

// ffprobe reads what a player would: the tracks and their languages, over HTTP.
QJsonArray probeStreams(const QString& url)
{
    // If ffprobe cannot start or prints no valid JSON, the result is an empty array, which then
    // fails the caller's comparison of tracks.
    QProcess probe;
    probe.start(QStringLiteral("ffprobe"),
                {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-show_streams"), QStringLiteral("-of"),
                 QStringLiteral("json"), url});
    QElapsedTimer timer;
    timer.start();
    // Handling events lets QProcess notice output and the end of the process while this loop
    // waits, for at most 60 seconds.
    while (probe.state() != QProcess::NotRunning && timer.elapsed() < 60000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return QJsonDocument::fromJson(probe.readAllStandardOutput()).object().value(QStringLiteral("streams")).toArray();
}

TEST(SourceServer, MediaHaveTheTracksThatPlayersAreTestedWith)
{
    RunningServer server;
    ASSERT_FALSE(server.origin().isEmpty());
    const QString user = server.ready.value(QStringLiteral("username")).toString();
    struct Case {
        QString path;
        QStringList tracks; // codec_type:language, in order
        // The video's length in whole seconds: films and episodes have theirs (--film-seconds,
        // --episode-seconds); 0 for a stream that has none.
        int seconds = 0;
    };
    // The 5 and 6 are the episode and film lengths that RunningServer passes. An empty language,
    // as in "video:", stands for a track without one.
    const QList<Case> cases{
        {QStringLiteral("/series/%1/pa%20ss+word/400101.mp4").arg(user),
         {"video:", "audio:eng", "audio:fre", "subtitle:eng", "subtitle:fre"},
         5},
        {QStringLiteral("/m3u/movie/2.mp4"), {"video:", "audio:eng", "audio:fre"}, 6},
        {QStringLiteral("/movie/%1/pa%20ss+word/200001.mkv").arg(user), {"video:", "audio:eng", "audio:fre"}, 6},
        {QStringLiteral("/m3u/live/100001.ts"), {"video:", "audio:"}},
        {QStringLiteral("/m3u/live/100002.m3u8"), {"video:", "audio:"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        QStringList tracks;
        for (const QJsonValue& stream : probeStreams(server.origin() + c.path)) {
            const QJsonObject o = stream.toObject();
            // ffprobe gives the duration as text, such as "6.000000". Rounding allows for a length
            // that is a fraction of a second off, and a missing duration counts as 0 and fails.
            if (c.seconds > 0 && o.value(QStringLiteral("codec_type")).toString() == u"video")
                EXPECT_EQ(qRound(o.value(QStringLiteral("duration")).toString().toDouble()), c.seconds);
            const QString language =
                o.value(QStringLiteral("tags")).toObject().value(QStringLiteral("language")).toString();
            // Some containers report an unset language as "und" and others have no tag at all;
            // both become empty here, so one expected list fits either.
            tracks.append(o.value(QStringLiteral("codec_type")).toString() + QLatin1Char(':') +
                          (language == u"und" ? QString() : language));
        }
        // Comparing whole lists checks the number and the order of the tracks as well as their
        // languages.
        EXPECT_EQ(tracks, c.tracks);
    }
}

// The result of one run of the index tool. The status is its exit code, or -1 after a crash, so a
// crash cannot pass for success.
struct Indexed {
    int status = -1;
    QJsonObject counts;
    QByteArray err;
};

// Runs the tool to its end and reads its counts from standard output as one JSON object. The
// password goes through the environment, and standard error is kept for the failure message.
Indexed indexWithTheApp(const QStringList& arguments)
{
    QProcess tool;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("OSTREL_INDEX_PASSWORD"), QString::fromUtf8(kPassword));
    tool.setProcessEnvironment(env);
    tool.start(QStringLiteral(OSTREL_INDEX_TOOL), arguments);
    // Blocking here does not hold up the answers the tool waits for, because the source server
    // runs in a process of its own.
    tool.waitForFinished(120000);
    return {tool.exitStatus() == QProcess::NormalExit ? tool.exitCode() : -1,
            QJsonDocument::fromJson(tool.readAllStandardOutput().trimmed()).object(), tool.readAllStandardError()};
}

// The app's own import reads both sources whole: every channel, film and episode is taken.
TEST(SourceServer, TheAppIndexesThePanelAndThePlaylist)
{
    RunningServer server({QStringLiteral("--live"), QStringLiteral("30"), QStringLiteral("--films"),
                          QStringLiteral("7"), QStringLiteral("--series"), QStringLiteral("3")});
    ASSERT_FALSE(server.origin().isEmpty());
    TempDir dir;
    // The panel is given by its bare origin and a username; the playlist run below needs only an
    // address. Each run writes to its own path in the folder.
    const Indexed panel =
        indexWithTheApp({server.origin(), QStringLiteral("--out"), dir.file(QStringLiteral("x")),
                         QStringLiteral("--username"), server.ready.value(QStringLiteral("username")).toString()});
    ASSERT_EQ(panel.status, 0) << panel.err.toStdString();
    EXPECT_EQ(panel.counts.value(QStringLiteral("live")).toInt(), 30);
    EXPECT_EQ(panel.counts.value(QStringLiteral("movies")).toInt(), 7);
    EXPECT_EQ(panel.counts.value(QStringLiteral("series")).toInt(), 3);

    const Indexed playlist = indexWithTheApp(
        {server.ready.value(QStringLiteral("m3u")).toString(), QStringLiteral("--out"), dir.file(QStringLiteral("m"))});
    ASSERT_EQ(playlist.status, 0) << playlist.err.toStdString();
    EXPECT_EQ(playlist.counts.value(QStringLiteral("live")).toInt(), 30);
    EXPECT_EQ(playlist.counts.value(QStringLiteral("movies")).toInt(), 7);
    // The panel run counts series, the playlist run counts episodes: 3 series of 2 × 3 episodes
    // each make 18.
    EXPECT_EQ(playlist.counts.value(QStringLiteral("episodes")).toInt(), 3 * 2 * 3);
    EXPECT_EQ(playlist.counts.value(QStringLiteral("skipped")).toInt(), 0);
}

} // namespace
