// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include "clock/clock.h"
#include "sources/flat_json_object.h"
#include "sources/json_array_object_splitter.h"
#include "sources/source_fetch_options.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

namespace ostrel {

class FetchStopWatch;
class HttpClient;
class HttpStream;

// What one streamed list request is.
struct JsonListRequest {
    QUrl address;
    QString userAgent;
    // Longest wait for the head and longest silence between body chunks.
    Millis timeout{15000};
    // Bound on the whole request, body included; none by default.
    std::optional<Millis> totalDeadline;
    JsonListLimits limits;
    // Set from any thread, ends the request (WorkerCancelledException); none by default.
    FetchStopFlag stop;
};

// The objects of a JSON array answer, read as the body streams in: a GET asking for gzip, the
// body through the size limit and the splitter, each object decoded alone. Memory holds the
// text of one element and the objects of one network chunk, whatever the length of the list.
//
//     auto stream = co_await JsonArrayObjectStream::open(&http, request);
//     while (std::optional<FlatJsonObjectList> batch = co_await stream->next()) { ... }
//
// Failures: SourceHttpStatusException for a status outside 200..299 (with the Retry-After
// the panel gave); at the end of the body "INVALID_RESPONSE" for an HTML page, an array that
// never closed (after its objects were delivered) or a lone object that never closed, and the
// object errors of throwForXtreamObjectResponse for a lone object; "PAYLOAD_TOO_LARGE" for a
// breached limit; the HttpException of the transport (time-outs included) otherwise.
class JsonArrayObjectStream {
public:
    ~JsonArrayObjectStream();
    JsonArrayObjectStream(const JsonArrayObjectStream&) = delete;
    JsonArrayObjectStream& operator=(const JsonArrayObjectStream&) = delete;

    // Sends the request and waits for the head. An address that is not http or https gives a
    // stream that ends at once with no objects. `http` must outlive the stream.
    static QCoro::Task<std::unique_ptr<JsonArrayObjectStream>> open(HttpClient* http, JsonListRequest request);

    // The objects the next network chunk completed, in order (never an empty batch), or none at
    // the normal end of the list.
    QCoro::Task<std::optional<FlatJsonObjectList>> next();
    // Hands each element's text to `reader` as it is cut, undecoded, instead of making objects
    // (see JsonArrayObjectSplitter::setElementSink); call before reading. Then read with
    // nextElements(), not next().
    // With `leading`, an element that starts in a chunk is first offered to it whole (see
    // JsonArrayObjectSplitter::setElementReader).
    void readElementsWith(JsonArrayObjectSplitter::ElementSink reader,
                          JsonArrayObjectSplitter::ElementReader leading = {});
    // Reads on until a network chunk has completed at least one element (handed to the reader
    // meanwhile): true, or false at the normal end of the list. Fails as next() does.
    QCoro::Task<bool> nextElements();
    // Stops reading; the transfer is aborted.
    void cancel();

    qint64 bodyBytes() const;
    const JsonArrayObjectSplitter& splitter() const { return *m_splitter; }

private:
    JsonArrayObjectStream(std::unique_ptr<HttpStream> body, JsonListRequest request);
    void finish();
    // Feeds the next network chunk; false at the end of the body (after its checks).
    QCoro::Task<bool> readChunk();

    JsonListRequest m_request;
    std::unique_ptr<HttpStream> m_body;
    FlatJsonObjectList m_batch;
    std::unique_ptr<JsonArrayObjectSplitter> m_splitter;
    std::unique_ptr<ResponseSizeLimitSink> m_sizeLimit;
    std::unique_ptr<FetchStopWatch> m_stopWatch;
    bool m_ended = false;
    qint64 m_elementsHanded = 0;
};

// Reads the whole stream into one list. A failure drops the objects read so far. `cancelled`,
// when given, is asked between chunks and stops the read (WorkerCancelledException).
QCoro::Task<FlatJsonObjectList> collectJsonArrayObjects(HttpClient* http, JsonListRequest request,
                                                        std::function<bool()> cancelled = {});

// collectJsonArrayObjects on a background worker named "xtream-json-list", with an HTTP client
// of its own there; the finished list is handed back whole, or the worker's failure raised
// here. None when the address is not http or https.
QCoro::Task<std::optional<FlatJsonObjectList>> streamXtreamListInBackground(JsonListRequest request);

} // namespace ostrel
