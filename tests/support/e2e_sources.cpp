// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "support/e2e_sources.h"

#include "support/fake_catalogue_titles.h"
#include "support/fake_http_server.h"
#include "support/fake_xtream_catalog.h"
#include "support/media_fixtures.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutexLocker>
#include <QRandomGenerator>
#include <QSemaphore>

namespace ostrel::test {

namespace {

// Serves a small set of media sources over local HTTP: two M3U playlists, a panel API, XMLTV
// guides and one clip behind the stream paths. start() launches a thread that builds the server,
// registers the routes through serve() and runs an event loop until stop() ends it. Handlers run
// on that thread while the test reads the request counts and user agents from its own, so both
// tables are guarded by m_lock. The served lists come from the same static functions a test can
// call for its expectations, so the two cannot drift apart.
constexpr long long kFirstPanelStream = 7001;

QByteArray jsonOf(const QJsonArray& array) { return QJsonDocument(array).toJson(QJsonDocument::Compact); }

} // namespace

QList<E2eChannel> E2eSources::playlistChannels()
{
    // The position in this list is the channel's identity: entry n, counted from 1, becomes
    // "m3u<n>" in the playlist and the guides and <n>.ts in its address. Inserting in the middle
    // renumbers what follows. With the loop below the list has 46 entries, ending with "Musique
    // 40".
    QList<E2eChannel> out{{QStringLiteral("Canal Nord"), QStringLiteral("Infos")},
                          {QStringLiteral("Canal Sud"), QStringLiteral("Infos")},
                          {QStringLiteral("Stade Un"), QStringLiteral("Sports")},
                          {QStringLiteral("Stade Deux"), QStringLiteral("Sports")},
                          {QStringLiteral("Cinéclub"), QStringLiteral("Cinéma")},
                          {QStringLiteral("Nuit Noire"), QStringLiteral("Cinéma")}};
    // A group longer than any screen, for scrolling.
    for (int i = 1; i <= 40; ++i)
        out.append({QStringLiteral("Musique %1").arg(i, 2, 10, QLatin1Char('0')), QStringLiteral("Musique")});
    return out;
}

QStringList E2eSources::panelGroups()
{
    // serve() numbers the categories by this order, starting at 1, and panelChannels() picks
    // groups by index.
    return {QStringLiteral("FR | Info"), QStringLiteral("FR | Sport"), QStringLiteral("FR | Jeunesse"),
            QStringLiteral("UK | News")};
}

QList<E2eChannel> E2eSources::panelChannels()
{
    const QStringList groups = panelGroups();
    QList<E2eChannel> out;
    for (int i = 0; i < 16; ++i) {
        // Splits the 16 channels 5, 5, 4 and 2 over the four groups. For i = 14 the index is 3,
        // which gives "UK Chaîne 15" in "UK | News"; the country prefix is the group's first two
        // characters.
        const QString group = groups.at(i < 5 ? 0 : i < 10 ? 1 : i < 14 ? 2 : 3);
        out.append({QStringLiteral("%1 Chaîne %2").arg(group.left(2)).arg(i + 1, 2, 10, QLatin1Char('0')), group});
    }
    return out;
}

// The password is fresh for each instance and never changes afterwards, so the test has to ask
// panelPassword() for it.
E2eSources::E2eSources(QString clipPath)
    : m_clipPath(std::move(clipPath))
    , m_panelPassword(QString::number(QRandomGenerator::system()->generate64(), 36))
{
}

// The handlers hold a pointer to this object and the members they use, so the serving thread must
// have ended before those members are destroyed.
E2eSources::~E2eSources() { stop(); }

// Runs on the serving thread, while requestCount() and lastUserAgent() may be called from the
// test's thread; hence the lock in all three.
void E2eSources::count(const QString& key, const RecordedRequest& request)
{
    QMutexLocker locker(&m_lock);
    ++m_counts[key];
    // A request without the header stores an empty string, replacing the agent of an earlier
    // request.
    m_userAgents[key] = QString::fromUtf8(request.header("User-Agent"));
}

QString E2eSources::lastUserAgent(const QString& key) const
{
    QMutexLocker locker(&m_lock);
    return m_userAgents.value(key);
}

int E2eSources::requestCount(const QString& key) const
{
    QMutexLocker locker(&m_lock);
    // A key that was never requested gives 0 and adds no entry to the table.
    return m_counts.value(key);
}

// Blocks until the new thread has registered its routes and knows its port, so the URLs are usable
// as soon as this returns true. Call stop() before starting again: replacing m_thread while it
// runs would destroy a running QThread, which Qt treats as fatal.
bool E2eSources::start()
{
    // The server lives and answers on the thread's own event loop.
    class ServingThread : public QThread {
    public:
        explicit ServingThread(E2eSources& sources)
            : m_sources(sources)
        {
        }
        QSemaphore ready;
        QString origin;

    private:
        void run() override
        {
            // Being a local of run(), the server has its sockets on this thread, and its
            // destructor closes the port once exec() returns.
            FakeHttpServer server;
            // The server already listens here, but connections are handled by the event loop, so
            // no request is answered before the routes are in place.
            m_sources.serve(server);
            const bool listening = server.isListening();
            origin = listening ? QString::fromLatin1(server.origin()) : QString();
            // Must follow the write to origin: start() reads that string without a lock right
            // after acquire().
            ready.release();
            if (listening)
                exec();
        }
        E2eSources& m_sources;
    };
    auto thread = std::make_unique<ServingThread>(*this);
    thread->start();
    thread->ready.acquire();
    m_origin = thread->origin;
    // Kept even when listening failed; run() has then returned by itself and stop() merely joins
    // it.
    m_thread = std::move(thread);
    return !m_origin.isEmpty();
}

void E2eSources::stop()
{
    // Makes a second call harmless, such as the destructor's after an explicit stop().
    if (!m_thread)
        return;
    m_thread->quit();
    m_thread->wait();
    // m_origin keeps its value, so URLs handed out earlier go on naming the closed port. The
    // counts are kept as well and continue to grow after a new start().
    m_thread.reset();
}

void E2eSources::serve(FakeHttpServer& server)
{
    // Read once here; the handlers capture copies that share the same data, so requests do not
    // touch the disk.
    const QByteArray clip = MediaFixtures::read(m_clipPath);
    const QByteArray origin = server.origin();

    QByteArray playlist = "#EXTM3U\n";
    int n = 0;
    for (const E2eChannel& channel : playlistChannels()) {
        ++n;
        playlist += "#EXTINF:-1 tvg-id=\"m3u" + QByteArray::number(n) + "\" group-title=\"" + channel.group.toUtf8() +
                    "\"," + channel.name.toUtf8() + "\n" + origin + "/stream/m3u/" + QByteArray::number(n) + ".ts\n";
    }
    // The text is captured by value because the local is gone when serve() returns, long before
    // the first request.
    server.route("GET", QStringLiteral("/playlist.m3u"), [this, playlist](const RecordedRequest& request) {
        count(QStringLiteral("/playlist.m3u"), request);
        return FakeResponse::text(playlist).withContentType("audio/x-mpegurl");
    });

    QByteArray films = "#EXTM3U\n";
    // The offset i ties title, year and address together. For i = 0, id 9101 gives "The Golden
    // Tideline (1996)" at /movie/1.mp4.
    for (int i = 0; i < filmTitles().size(); ++i)
        films += "#EXTINF:-1 group-title=\"Films\"," + filmTitles().at(i).toUtf8() + " (" +
                 QByteArray::number(CatalogueTitles::year(CatalogueTitles::firstFilm + i)) + ")\n" + origin +
                 "/movie/" + QByteArray::number(i + 1) + ".mp4\n";
    server.route("GET", QStringLiteral("/films.m3u"), [this, films](const RecordedRequest& request) {
        count(QStringLiteral("/films.m3u"), request);
        return FakeResponse::text(films).withContentType("audio/x-mpegurl");
    });
    server.route("GET", QStringLiteral("/movie/*"), [this, clip](const RecordedRequest& request) {
        // Counted under the bare prefix, so requests for different films add up under "/movie".
        // The streams below are counted in the same way.
        count(QStringLiteral("/movie"), request);
        FakeResponse response = FakeResponse::text(clip);
        // The clip is announced as MPEG-TS although the playlist's address ends in .mp4.
        response.contentType = "video/mp2t";
        return response;
    });

    server.route("GET", QStringLiteral("/stream/*"), [this, clip](const RecordedRequest& request) {
        count(QStringLiteral("/stream"), request);
        FakeResponse response = FakeResponse::text(clip);
        response.contentType = "video/mp2t";
        return response;
    });
    server.route("GET", QStringLiteral("/live/*"), [this, clip](const RecordedRequest& request) {
        count(QStringLiteral("/live"), request);
        FakeResponse response = FakeResponse::text(clip);
        response.contentType = "video/mp2t";
        return response;
    });

    QJsonArray categories;
    const QStringList groups = panelGroups();
    // Ids are strings counted from 1, and the streams below refer to them by the same rule.
    for (int i = 0; i < groups.size(); ++i)
        categories.append(QJsonObject{{QStringLiteral("category_id"), QString::number(i + 1)},
                                      {QStringLiteral("category_name"), groups.at(i)},
                                      {QStringLiteral("parent_id"), 0}});
    QJsonArray streams;
    const QList<E2eChannel> channels = panelChannels();
    // For i = 5 this gives num 6, stream_id 7006, epg_channel_id "e2e.6" and category_id "2",
    // because the sixth channel is in the second group.
    for (int i = 0; i < channels.size(); ++i)
        streams.append(
            QJsonObject{{QStringLiteral("num"), i + 1},
                        {QStringLiteral("name"), channels.at(i).name},
                        {QStringLiteral("stream_type"), QStringLiteral("live")},
                        {QStringLiteral("stream_id"), kFirstPanelStream + i},
                        {QStringLiteral("stream_icon"), QString()},
                        {QStringLiteral("epg_channel_id"), QStringLiteral("e2e.%1").arg(i + 1)},
                        {QStringLiteral("category_id"), QString::number(groups.indexOf(channels.at(i).group) + 1)},
                        {QStringLiteral("tv_archive"), 0}});
    const QByteArray categoriesJson = jsonOf(categories);
    const QByteArray streamsJson = jsonOf(streams);
    const QByteArray account = FakeXtreamCatalog().accountInfo(panelUsername(), m_panelPassword);
    const QString password = m_panelPassword;
    const QString username = panelUsername();
    server.route("GET", QStringLiteral("/player_api.php"), [=, this](const RecordedRequest& request) {
        const QString action = request.queryValue(QStringLiteral("action"));
        // Counting comes before the credentials check, so refused requests are included. A plain
        // account request has no action and is counted under the empty key.
        count(action, request);
        // Refusal is a normal 200 answer with auth 0 in its body, not an HTTP error status.
        if (request.queryValue(QStringLiteral("username")) != username ||
            request.queryValue(QStringLiteral("password")) != password)
            return FakeResponse::json(R"({"user_info":{"auth":0}})");
        if (action.isEmpty())
            return FakeResponse::json(account);
        if (action == u"get_live_categories")
            return FakeResponse::json(categoriesJson);
        if (action == u"get_live_streams")
            return FakeResponse::json(streamsJson);
        // Other actions get an empty list, so the panel offers live channels and nothing else.
        return FakeResponse::json("[]");
    });
    server.route("GET", QStringLiteral("/xmltv.php"), [this](const RecordedRequest& request) {
        // This key has no leading slash, unlike the other paths; requestCount() needs it exactly
        // so.
        count(QStringLiteral("xmltv.php"), request);
        return FakeResponse::text("not found", 404);
    });

    // Guides a user adds by hand: the first describes every channel of the playlist, the second
    // only its first one.
    const int playlistSize = int(playlistChannels().size());
    // The guide is built per request, so its programme times follow the clock at that moment.
    server.route("GET", QStringLiteral("/guide.xml"), [this, playlistSize](const RecordedRequest& request) {
        count(QStringLiteral("/guide.xml"), request);
        return FakeResponse::text(guideXml(1, playlistSize)).withContentType("application/xml");
    });
    server.route("GET", QStringLiteral("/guide-first.xml"), [this](const RecordedRequest& request) {
        count(QStringLiteral("/guide-first.xml"), request);
        return FakeResponse::text(guideXml(1, 1)).withContentType("application/xml");
    });
    // Two more that split the playlist between them: its first half, then the rest.
    server.route("GET", QStringLiteral("/guide-half.xml"), [this, playlistSize](const RecordedRequest& request) {
        // With 46 channels this covers 1 to 23, and the route below takes 24 to 46. An odd count
        // would put the extra channel in the second part.
        count(QStringLiteral("/guide-half.xml"), request);
        return FakeResponse::text(guideXml(1, playlistSize / 2)).withContentType("application/xml");
    });
    server.route("GET", QStringLiteral("/guide-rest.xml"), [this, playlistSize](const RecordedRequest& request) {
        count(QStringLiteral("/guide-rest.xml"), request);
        return FakeResponse::text(guideXml(playlistSize / 2 + 1, playlistSize)).withContentType("application/xml");
    });
}

QStringList E2eSources::filmTitles()
{
    QStringList titles;
    for (int i = 0; i < 3; ++i)
        titles << CatalogueTitles::title(CatalogueTitles::firstFilm + i);
    return titles;
}

// Channels "m3u<first>" to "m3u<last>", each with programmes of an hour from two hours ago.
QByteArray E2eSources::guideXml(int first, int last)
{
    // Six hourly programmes from here span two hours back to four hours ahead. Asked at 12:30 UTC,
    // the guide starts at 10:30 and "Programme 3" runs from 12:30 to 13:30.
    const QDateTime start = QDateTime::currentDateTimeUtc().addSecs(-2 * 3600);
    // The fixed +0000 offset holds because the times passed in are UTC.
    const auto stamp = [](const QDateTime& at) {
        return at.toString(QStringLiteral("yyyyMMddHHmmss")).toLatin1() + " +0000";
    };
    QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<tv>\n";
    const QList<E2eChannel> names = playlistChannels();
    // Both bounds are inclusive and count from 1, so they must lie within playlistChannels();
    // hence the n - 1. Names are written without escaping, so that list must keep to names free of
    // & and <.
    for (int n = first; n <= last; ++n)
        xml += "<channel id=\"m3u" + QByteArray::number(n) + "\"><display-name>" + names.at(n - 1).name.toUtf8() +
               "</display-name></channel>\n";
    for (int n = first; n <= last; ++n)
        for (int hour = 0; hour < 6; ++hour)
            xml += "<programme start=\"" + stamp(start.addSecs(hour * 3600)) + "\" stop=\"" +
                   stamp(start.addSecs((hour + 1) * 3600)) + "\" channel=\"m3u" + QByteArray::number(n) +
                   "\"><title>Programme " + QByteArray::number(hour + 1) + "</title></programme>\n";
    return xml + "</tv>\n";
}

} // namespace ostrel::test
