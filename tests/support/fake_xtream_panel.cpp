// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "support/fake_xtream_panel.h"

namespace ostrel::test {

namespace {

// A query read as PHP reads it: "+" is a space, then percent-decoding.
QHash<QString, QString> phpQuery(const QByteArray& target)
{
    QHash<QString, QString> out;
    const qsizetype mark = target.indexOf('?');
    // Without a query the map stays empty, and the credential checks then compare empty strings
    // with the configured ones.
    if (mark < 0)
        return out;
    for (QByteArray pair : target.mid(mark + 1).split('&')) {
        if (pair.isEmpty())
            continue;
        // This has to come before percent-decoding, or a plus sent as %2B would turn into a space
        // too: "a+b%2Bc" must give "a b+c".
        pair.replace('+', ' ');
        // The split is at the first "=", so "k=a=b" keeps "a=b" as its value. A pair without "="
        // gets an empty value.
        const qsizetype equals = pair.indexOf('=');
        const QByteArray key = equals < 0 ? pair : pair.left(equals);
        const QByteArray value = equals < 0 ? QByteArray() : pair.mid(equals + 1);
        // insert() replaces, so the last of several equal keys wins.
        out.insert(QString::fromUtf8(QByteArray::fromPercentEncoding(key)),
                   QString::fromUtf8(QByteArray::fromPercentEncoding(value)));
    }
    return out;
}

// Tells the truncated mode which bodies are arrays of elements; the suffix covers the three
// category actions.
bool isListAction(const QString& action)
{
    return action == u"get_live_streams" || action == u"get_vod_streams" || action == u"get_series" ||
           action.endsWith(QLatin1String("_categories"));
}

// The body also contains a small valid JSON array, so a reader that merely searches for the first
// bracket would find something to parse in this page.
const QByteArray kLoginPage = "<!DOCTYPE html>\n<html><head><title>Panel login</title></head>"
                              "<body><form method=\"post\"><input name=\"username\"></form>[{\"a\":1}]</body></html>";

} // namespace

FakeXtreamPanel::FakeXtreamPanel(FakeHttpServer& server, FakeXtreamCatalogShape shape, QString username,
                                 QString password)
    : m_server(server)
    , m_catalog(shape)
    , m_username(std::move(username))
    , m_password(std::move(password))
{
    // Both handlers capture `this` and the server is held by reference, so the panel must stay
    // alive, and at the same address, while the server can still call them.
    m_server.route("GET", QStringLiteral("/player_api.php"), [this](const RecordedRequest& r) { return answer(r); });
    m_server.route("GET", QStringLiteral("/xmltv.php"), [this](const RecordedRequest& r) { return guideAnswer(r); });
}

FakeResponse FakeXtreamPanel::guideAnswer(const RecordedRequest& request)
{
    // Counted before the credentials are checked, so refused requests are included. The guide
    // ignores the panel's modes and answers wrong credentials with a real 401, unlike
    // player_api.php.
    m_counts[QStringLiteral("xmltv.php")] += 1;
    const QHash<QString, QString> query = phpQuery(request.target);
    if (query.value(QStringLiteral("username")) != m_username || query.value(QStringLiteral("password")) != m_password)
        return FakeResponse::text("Unauthorized", 401);
    if (!m_guide)
        return FakeResponse::text("Not Found", 404);
    return FakeResponse::text(*m_guide).withContentType("application/xml");
}

QMap<QString, QString> FakeXtreamPanel::config() const
{
    return {{QStringLiteral("baseUrl"), baseUrl()},
            {QStringLiteral("username"), m_username},
            {QStringLiteral("password"), m_password}};
}

void FakeXtreamPanel::setMode(FakeXtreamMode mode, int times) { m_panelMode = {mode, times}; }

void FakeXtreamPanel::setActionMode(const QString& action, FakeXtreamMode mode, int times)
{
    // Replaces an earlier setting together with its countdown. Setting `normal` hands the action
    // back to the panel-wide mode, see takeMode().
    m_actionModes.insert(action, {mode, times});
}

void FakeXtreamPanel::setActionBody(const QString& action, std::optional<QByteArray> body)
{
    if (body)
        m_actionBodies.insert(action, *body);
    else
        m_actionBodies.remove(action);
}

void FakeXtreamPanel::setTrickle(int pieceSize, std::chrono::milliseconds interval)
{
    m_tricklePiece = pieceSize;
    m_trickleInterval = interval;
}

// The oversized mode builds its body from these values, so they have to follow the client's
// limits; otherwise its answer would no longer be exactly one byte too long.
qint64 FakeXtreamPanel::capOf(const QString& action)
{
    if (action == u"get_live_streams")
        return 33554432;
    if (action == u"get_vod_streams")
        return 25165824;
    if (action == u"get_series_info")
        return 10485760;
    return 4194304;
}

FakeXtreamMode FakeXtreamPanel::takeMode(const QString& action)
{
    // The mode is copied first because the last use resets the setting to normal. With times = 2,
    // the first request leaves 1, the second reaches 0 and resets, and the third is normal. A
    // count of -1 or 0 never runs down.
    const auto take = [](ModeSetting& setting) {
        const FakeXtreamMode mode = setting.mode;
        if (setting.remaining > 0 && --setting.remaining == 0)
            setting = {};
        return mode;
    };
    const auto own = m_actionModes.find(action);
    // A request answered by the action's own mode returns here and does not use up the panel-wide
    // countdown.
    if (own != m_actionModes.end() && own->mode != FakeXtreamMode::normal)
        return take(*own);
    return take(m_panelMode);
}

QByteArray FakeXtreamPanel::listBody(const QString& action, bool swapped)
{
    // Both variants of a list may be stored, so they need separate keys. Entries never go stale,
    // as the catalog is not changed after construction.
    const QString key = swapped ? action + QStringLiteral("+swapped") : action;
    if (const auto made = m_generated.constFind(key); made != m_generated.constEnd())
        return *made;
    QByteArray body;
    // The category lists have no swapped form, and an unknown action gets an empty list.
    if (action == u"get_live_streams")
        body = m_catalog.liveStreams(swapped);
    else if (action == u"get_vod_streams")
        body = m_catalog.vodStreams(swapped);
    else if (action == u"get_series")
        body = m_catalog.series(swapped);
    else if (action == u"get_live_categories")
        body = m_catalog.liveCategories();
    else if (action == u"get_vod_categories")
        body = m_catalog.vodCategories();
    else if (action == u"get_series_categories")
        body = m_catalog.seriesCategories();
    else
        body = "[]";
    // Lists up to 1 MiB are simply generated again on the next request.
    if (body.size() > 1048576)
        m_generated.insert(key, body);
    return body;
}

QByteArray FakeXtreamPanel::normalBody(const QString& action, const QHash<QString, QString>& query, FakeXtreamMode mode)
{
    if (action.isEmpty())
        return m_catalog.accountInfo(m_username, m_password, mode == FakeXtreamMode::expired ? "Expired" : "Active");
    // This comes after the account answer, so an expired account still reports auth 1, while every
    // other action, get_series_info included, gets an empty list.
    if (mode == FakeXtreamMode::expired)
        return "[]";
    // A missing or unreadable series_id converts to 0, which is below the first series id and
    // gives "{}".
    if (action == u"get_series_info")
        return m_catalog.seriesInfo(query.value(QStringLiteral("series_id")).toLongLong(),
                                    mode == FakeXtreamMode::infoAsList, mode == FakeXtreamMode::episodesAsArray);
    return listBody(action, mode == FakeXtreamMode::swappedTypes);
}

FakeResponse FakeXtreamPanel::answer(const RecordedRequest& request)
{
    const QHash<QString, QString> query = phpQuery(request.target);
    const QString action = query.value(QStringLiteral("action"));
    m_counts[action] += 1;
    // Refused before any mode or fixed body is looked up, so a request with wrong credentials is
    // counted but uses up no countdown.
    if (query.value(QStringLiteral("username")) != m_username || query.value(QStringLiteral("password")) != m_password)
        return FakeResponse::json(R"({"user_info":{"auth":0}})");

    if (const auto body = m_actionBodies.constFind(action); body != m_actionBodies.constEnd())
        return FakeResponse::json(*body);
    // Called once per request, since it changes the countdown. A fixed body returns above, so it
    // leaves the countdown alone.
    const FakeXtreamMode mode = takeMode(action);
    // The reason serves as both the body and the status phrase; 458 is not a registered HTTP code
    // and has no standard phrase. Retry-After goes out with 429 and 503, not with 458.
    const auto status = [this](int code, const QByteArray& reason) {
        FakeResponse response = FakeResponse::text(reason, code);
        response.reason = reason;
        if (m_retryAfter && (code == 429 || code == 503))
            response = response.withHeader("Retry-After", *m_retryAfter);
        return response;
    };
    // These modes need no catalog data, so they return before a possibly large list is generated.
    switch (mode) {
    case FakeXtreamMode::authZero:
        return FakeResponse::json(R"({"user_info":{"auth":0}})");
    case FakeXtreamMode::htmlPage:
        return FakeResponse::text(kLoginPage).withContentType("text/html; charset=utf-8");
    case FakeXtreamMode::throttled429:
        return status(429, "Too Many Requests");
    case FakeXtreamMode::throttled503:
        return status(503, "Service Unavailable");
    case FakeXtreamMode::connectionLimit458:
        return status(458, "Too Many Connections");
    case FakeXtreamMode::notFound404:
        return status(404, "Not Found");
    case FakeXtreamMode::oversized: {
        const QByteArray head = "[{\"pad\":\"";
        const QByteArray tail = "\"}]";
        // The filler makes up what head and tail leave over. For a cap of 4194304 the size is
        // 4194305, and 9 + 3 bytes of framing leave 4194293 letters. The JSON is well formed, so
        // its size is the only thing to object to.
        const qint64 size = capOf(action) + 1;
        return FakeResponse::json(head + QByteArray(qsizetype(size) - head.size() - tail.size(), 'x') + tail);
    }
    default:
        break;
    }

    QByteArray body = normalBody(action, query, mode);
    switch (mode) {
    case FakeXtreamMode::gzip:
        return FakeResponse::json(body).withGzip();
    case FakeXtreamMode::slowTrickle:
        return FakeResponse::json(body).withChunked(m_tricklePiece).withTrickle(m_tricklePiece, m_trickleInterval);
    case FakeXtreamMode::byteOrderMark:
        return FakeResponse::json("\xEF\xBB\xBF" + body);
    case FakeXtreamMode::truncated: {
        // Inside the third element of a list; halfway through any other document.
        qsizetype cut = body.size() / 2;
        if (isListAction(action)) {
            // Elements are joined by "},{", so its second occurrence starts the third element.
            // Adding 8 keeps those three characters and five more: a live list ends in {"num"
            // without its colon. Lists with fewer than three elements are cut halfway instead.
            const qsizetype second = body.indexOf("},{");
            const qsizetype third = second < 0 ? -1 : body.indexOf("},{", second + 3);
            if (third >= 0)
                cut = third + 8;
        }
        return FakeResponse::json(body.left(cut));
    }
    // The remaining modes were already worked into the body by normalBody().
    default:
        return FakeResponse::json(body);
    }
}

} // namespace ostrel::test
