// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include "clock/clock.h"
#include "sources/flat_json_object.h"
#include "sources/in_flight_call.h"
#include "sources/json_array_object_stream.h"
#include "sources/source_fetch_options.h"
#include "sources/source_record.h"
#include "sources/source_validation_result.h"

#include <QCoro/QCoroTask>
#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>

#include <map>
#include <memory>
#include <optional>

namespace ostrel {

class HttpClient;
namespace detail {
struct XtreamRequestTarget;
}

// Extra query parameters of a panel request, in order.
using XtreamExtras = QList<QPair<QString, QString>>;

// What every Xtream client on one thread shares: the clock and scheduler that the cache and
// the throttling retries run on, the short-lived list cache, and the requests in flight (two
// callers asking for the same thing at once share one request). One per thread: the UI's
// source module holds one, the indexing worker makes its own. It must outlive its clients and
// their pending calls. Nothing here is written to disk.
class XtreamClientContext {
public:
    static constexpr int kMaxCachedLists = 100;
    static constexpr Millis kCacheLifetime{600000};

    explicit XtreamClientContext(Clock& clock = Clock::system(), Scheduler& scheduler = Scheduler::system());
    XtreamClientContext(const XtreamClientContext&) = delete;
    XtreamClientContext& operator=(const XtreamClientContext&) = delete;

    Clock& clock() const { return m_clock; }
    Scheduler& scheduler() const { return m_scheduler; }

    // Bounds on the streamed lists read through this context's clients.
    JsonListLimits listLimits;

    int cachedListCount() const { return int(m_lists.size()); }
    int inFlightCount() const { return int(m_listCalls.size() + m_seriesCalls.size()); }
    void clearCache() { m_lists.clear(); }

    // Drops answers older than the lifetime, then the oldest past the count.
    void pruneXtreamListCache();
    // Keeps `items` under `key` as fetched now, then prunes.
    void storeXtreamList(const QString& key, FlatJsonObjectList items);

private:
    friend class XtreamClient;

    struct CachedList {
        Micros fetchedAt{0};
        FlatJsonObjectList items;
    };

    Clock& m_clock;
    Scheduler& m_scheduler;
    std::map<QString, CachedList> m_lists;
    std::map<QString, std::shared_ptr<InFlightCall<FlatJsonObjectList>>> m_listCalls;
    std::map<QString, std::shared_ptr<InFlightCall<QJsonObject>>> m_seriesCalls;
};

// user_info's connection counts; each none when the panel did not say.
struct XtreamConnectionInfo {
    std::optional<int> maxConnections;
    std::optional<int> activeConnections;
    friend bool operator==(const XtreamConnectionInfo&, const XtreamConnectionInfo&) = default;
};

// One Xtream-style panel account, reached through its player_api.php interface. Cheap to make;
// one per operation (a test, a live list, an import, one series look-up).
//
// Every answer is guarded: the text paths by the byte cap of their action, the streamed paths
// by the context's list limits. A 429 or 503 is tried again (3 attempts in all) after the
// panel's Retry-After or 300 ms, then 600 ms, never more than 5 s. Failures are SourceException
// codes (HTTP_<status>, PAYLOAD_TOO_LARGE, INVALID_RESPONSE, AUTH_FAILED, ACCOUNT_EXPIRED) or
// the transport's HttpException (time-outs: "TIMEOUT" through sourceErrorCode). The password is
// percent-encoded into every address and never written to a log.
//
// Calls answer on the calling thread's event loop; the client (and its context) must outlive
// the tasks they return.
class XtreamClient {
public:
    static constexpr qint64 kLiveStreamsByteCap = 33554432; // 32 MiB
    static constexpr qint64 kVodStreamsByteCap = 25165824; // 24 MiB
    static constexpr qint64 kSeriesInfoByteCap = 10485760; // 10 MiB
    static constexpr qint64 kCategoriesByteCap = 4194304; // 4 MiB
    static constexpr Millis kLiveListMaxAge{120000};

    ~XtreamClient();
    XtreamClient(const XtreamClient&) = delete;
    XtreamClient& operator=(const XtreamClient&) = delete;

    // Normalised: trimmed, one trailing "/" removed, "http://" put in front when the address
    // names no http or https scheme (in any case).
    const QString& baseUrl() const { return m_baseUrl; }
    const QString& username() const { return m_username; }
    const QString& password() const { return m_password; }
    const QString& userAgent() const { return m_userAgent; }
    Millis timeout() const { return m_timeout; }
    bool ownsHttpClient() const { return m_ownsHttpClient; }
    XtreamClientContext& context() const { return m_context; }

    // "<baseUrl>/player_api.php?username=..&password=..&action=..", then the extras (an extra
    // with an earlier key takes its place). Empty action: no action parameter.
    QUrl buildPlayerApiUri(const QString& action, const XtreamExtras& extras = {}) const;
    // Base URL, user name, a digest of the credentials, action and the sorted extras: a wrong
    // password never meets the answers of the right one.
    QString xtreamCacheKey(const QString& action, const XtreamExtras& extras = {}) const;

    // The objects of one list action. A cached answer younger than maxAge is given back as it
    // is; an identical request in flight is joined; otherwise the list is loaded (streamed on a
    // background worker, or as text capped at byteCap), and stored when maxAge is given.
    QCoro::Task<FlatJsonObjectList> fetchXtreamList(QString action, qint64 byteCap, std::optional<Millis> maxAge,
                                                    bool streamed = false);

    QCoro::Task<FlatJsonObjectList> fetchLiveStreamsList(bool useCache = true);
    QCoro::Task<FlatJsonObjectList> fetchLiveCategories();
    QCoro::Task<FlatJsonObjectList> fetchVodStreamsList();
    QCoro::Task<FlatJsonObjectList> fetchVodCategories();
    QCoro::Task<FlatJsonObjectList> fetchSeriesCategories();

    // The whole get_series_info document (seasons, info, episodes) as the panel sent it.
    QCoro::Task<QJsonObject> getSeriesInfo(qint64 seriesId);

    // user_info.max_connections and active_cons; never fails.
    QCoro::Task<XtreamConnectionInfo> fetchXtreamConnectionInfo();
    // Whether user_info.status says "expired"; false on any other answer or failure.
    QCoro::Task<bool> isXtreamAccountExpired();

    // The list actions read object by object as they stream in, on the calling thread, for
    // imports (no byte cap; the context's list limits apply; the whole download within
    // SourceFetchOptions::kLongestDownload; the options' stop flag ends it).
    QCoro::Task<std::unique_ptr<JsonArrayObjectStream>> streamXtreamAction(QString action);
    QCoro::Task<std::unique_ptr<JsonArrayObjectStream>> streamLiveStreams()
    {
        return streamXtreamAction(QStringLiteral("get_live_streams"));
    }
    QCoro::Task<std::unique_ptr<JsonArrayObjectStream>> streamVodStreams()
    {
        return streamXtreamAction(QStringLiteral("get_vod_streams"));
    }
    QCoro::Task<std::unique_ptr<JsonArrayObjectStream>> streamSeries()
    {
        return streamXtreamAction(QStringLiteral("get_series"));
    }

    // Lets go of the HTTP client when the client made it itself.
    void close();

private:
    friend std::unique_ptr<XtreamClient> createXtreamClient(const SourceConfig&, const SourceFetchOptions&,
                                                            XtreamClientContext&, std::shared_ptr<HttpClient>);
    XtreamClient(XtreamClientContext& context, QString baseUrl, QString username, QString password,
                 const SourceFetchOptions& options, std::shared_ptr<HttpClient> http, bool ownsHttpClient);
    detail::XtreamRequestTarget target() const;
    QCoro::Task<std::optional<QJsonObject>> fetchUserInfoDocument();
    // Start a request and keep it in the context as the one in flight for its key until it ends.
    std::shared_ptr<InFlightCall<FlatJsonObjectList>>
    startListCall(QString action, qint64 byteCap, std::optional<Millis> maxAge, bool streamed, QString key);
    std::shared_ptr<InFlightCall<QJsonObject>> startSeriesCall(XtreamExtras extras, QString key);

    XtreamClientContext& m_context;
    QString m_baseUrl;
    QString m_username;
    QString m_password;
    QString m_userAgent;
    Millis m_timeout;
    std::shared_ptr<HttpClient> m_http;
    bool m_ownsHttpClient;
    FetchStopFlag m_stop;
};

// A client for the source's "baseUrl", "username" and "password". Without an HTTP client it
// makes its own (on the context's clock and scheduler). Throws SourceConfigException
// "Invalid source configuration." when any of the three is blank.
std::unique_ptr<XtreamClient> createXtreamClient(const SourceConfig& config, const SourceFetchOptions& options,
                                                 XtreamClientContext& context,
                                                 std::shared_ptr<HttpClient> httpClient = nullptr);
void closeXtreamClient(XtreamClient& client);

// Tests a source for the source screens: its live and film lists, then its account state or
// connection counts. Never fails: the outcome is in the result.
QCoro::Task<SourceValidationResult> validateXtreamSource(SourceConfig config, SourceFetchOptions options,
                                                         XtreamClientContext* context,
                                                         std::shared_ptr<HttpClient> httpClient = nullptr);

// An integer, a real with no fraction, or a text holding an integer; none when negative.
std::optional<int> parseNonNegativeInt(const QJsonValue& value);

} // namespace ostrel
