// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "sources/json_array_object_stream.h"

#include "http/http_client.h"
#include "sources/fetch_stop_watch.h"
#include "sources/source_exception.h"
#include "sources/sources_log.h"
#include "sources/xtream/xtream_response.h"
#include "worker/worker.h"

namespace ostrel {

namespace {

// Streams a JSON list over HTTP and hands out its objects chunk by chunk. open() sends the GET and
// wraps the body; each read goes through readChunk(), which pushes one chunk through the size
// limit into the splitter, whose callbacks fill m_batch or count the elements handed on. next()
// and nextElements() read until a chunk has completed something, and finish() judges the body once
// it has run out. After the end, a failure or cancel(), m_ended makes further reads answer false
// without touching the body.
bool isHttpAddress(const QUrl& address)
{
    const QString scheme = address.scheme();
    return scheme == u"http" || scheme == u"https";
}

// The transport's own size limit says the same as ours, in our words.
[[noreturn]] void rethrowInOurTerms(const HttpException& failure, const JsonListRequest& request)
{
    if (failure.kind() == HttpErrorKind::tooLarge)
        throw SourcePayloadTooLargeException(xtreamPayloadLimitMessage(request.limits.maxTotalBytes));
    throw failure;
}

QCoro::Task<FlatJsonObjectList> collectInWorker(JsonListRequest request, WorkerContext<NoProgress>* context)
{
    // Qt networking belongs to the thread that made it: this client lives and dies here.
    HttpClient http;
    std::function<bool()> cancelled = [context] { return context->isCancelled(); };
    FlatJsonObjectList objects = co_await collectJsonArrayObjects(&http, std::move(request), std::move(cancelled));
    co_return objects;
}

// The worker's body, made outside the coroutine that starts the worker.
auto listJobBody(JsonListRequest request)
{
    return [request = std::move(request)](WorkerContext<NoProgress>& context) {
        // The capture is const here, so the request is copied into the coroutine's own frame,
        // while the context is only pointed to and must outlive the task.
        return collectInWorker(request, &context);
    };
}

} // namespace

JsonArrayObjectStream::JsonArrayObjectStream(std::unique_ptr<HttpStream> body, JsonListRequest request)
    : m_request(std::move(request))
    , m_body(std::move(body))
{
    // Both callbacks hold `this`, which stays valid because the stream is neither copied nor moved
    // and owns the objects that call them.
    m_splitter = std::make_unique<JsonArrayObjectSplitter>(
        [this](FlatJsonObject&& object) { m_batch.append(std::move(object)); }, m_request.limits);
    m_sizeLimit = std::make_unique<ResponseSizeLimitSink>(m_request.limits.maxTotalBytes,
                                                          [this](std::string_view bytes) { m_splitter->feed(bytes); });
    // Without a body the stream starts ended: reads answer false and finish() never runs, so no
    // empty-response error is raised.
    m_ended = !m_body;
}

JsonArrayObjectStream::~JsonArrayObjectStream() = default;

QCoro::Task<std::unique_ptr<JsonArrayObjectStream>> JsonArrayObjectStream::open(HttpClient* http,
                                                                                JsonListRequest request)
{
    if (!isHttpAddress(request.address))
        co_return std::unique_ptr<JsonArrayObjectStream>(new JsonArrayObjectStream(nullptr, std::move(request)));

    HttpRequest get = HttpRequest::get(request.address);
    get.withHeader("User-Agent", request.userAgent.toUtf8()).withHeader("Accept-Encoding", "gzip");
    get.deadline = request.totalDeadline.value_or(Millis(0));
    get.inactivity = request.timeout;
    get.maxBodyBytes = request.limits.maxTotalBytes;
    // A status such as 503 must come back as a head, not an exception, so that Retry-After can be
    // read from it below.
    get.throwOnHttpError = false;
    // Made before `get` is moved into openStream(), while its cancel token can still be reached.
    auto stopWatch = std::make_unique<FetchStopWatch>(request.stop, get.cancelToken);

    std::unique_ptr<HttpStream> body;
    try {
        body = co_await http->openStream(std::move(get));
    } catch (const HttpException& failure) {
        // A stop can surface as a transport failure, so it is asked about first; otherwise the
        // caller would see an HTTP error for its own stop.
        stopWatch->throwIfStopped();
        rethrowInOurTerms(failure, request);
    }
    const HttpResponse& head = body->head();
    if (!head.isSuccess())
        throw SourceHttpStatusException(head.status, request.address,
                                        parseXtreamRetryAfter(head.header("Retry-After")));
    // The constructor is private, out of reach of std::make_unique. The request is moved only now,
    // since the error paths above still read it.
    std::unique_ptr<JsonArrayObjectStream> stream(new JsonArrayObjectStream(std::move(body), std::move(request)));
    // The stream keeps the watch, so that a stop also covers the reading of the body.
    stream->m_stopWatch = std::move(stopWatch);
    co_return stream;
}

QCoro::Task<bool> JsonArrayObjectStream::readChunk()
{
    if (m_ended)
        co_return false;
    std::optional<QByteArray> chunk;
    try {
        chunk = co_await m_body->next();
    } catch (const HttpException& failure) {
        m_ended = true;
        if (m_stopWatch)
            m_stopWatch->throwIfStopped();
        rethrowInOurTerms(failure, m_request);
    }
    if (!chunk) {
        // Set before finish(), which may throw: a read after that error then ends quietly instead
        // of asking the body again.
        m_ended = true;
        finish();
        co_return false;
    }
    try {
        m_sizeLimit->add(std::string_view(chunk->constData(), size_t(chunk->size())));
    } catch (...) {
        // A breached limit, a nested array or a throwing element reader all land here. The rest of
        // the body is of no use, so the transfer is dropped before the error goes on.
        m_ended = true;
        m_body->cancel();
        throw;
    }
    co_return true;
}

QCoro::Task<std::optional<FlatJsonObjectList>> JsonArrayObjectStream::next()
{
    while (true) {
        QCoro::Task<bool> reading = readChunk();
        if (!co_await std::move(reading))
            break;
        // A chunk may end inside an object and complete none. With an object spread over three
        // chunks, the first two rounds read on and the third returns it.
        if (!m_batch.isEmpty()) {
            FlatJsonObjectList batch = std::exchange(m_batch, {});
            co_return batch;
        }
    }
    co_return std::nullopt;
}

// Once the element sink is set, m_batch stays empty, so next() would run through the whole list
// and return no objects.
void JsonArrayObjectStream::readElementsWith(JsonArrayObjectSplitter::ElementSink reader,
                                             JsonArrayObjectSplitter::ElementReader leading)
{
    m_splitter->setElementSink([this, reader = std::move(reader)](std::string_view element) {
        ++m_elementsHanded;
        reader(element);
    });
    if (!leading)
        return;
    m_splitter->setElementReader([this, leading = std::move(leading)](std::string_view bytes) {
        const size_t taken = leading(bytes);
        // An element answered with 0 is cut by the splitter and counted in the sink above, so each
        // one counts once whichever way it goes.
        if (taken > 0)
            ++m_elementsHanded;
        return taken;
    });
}

QCoro::Task<bool> JsonArrayObjectStream::nextElements()
{
    while (true) {
        QCoro::Task<bool> reading = readChunk();
        if (!co_await std::move(reading))
            break;
        // Several elements in one chunk give a single true; the count starts again from zero for
        // the next call.
        if (m_elementsHanded > 0) {
            m_elementsHanded = 0;
            co_return true;
        }
    }
    co_return false;
}

// Runs once, when the body ends by itself. The order matters: a page or a lone object also leaves
// the array unopened, and would get the wrong message if that were tested first.
void JsonArrayObjectStream::finish()
{
    const JsonArrayObjectSplitter& splitter = *m_splitter;
    if (splitter.htmlSeen())
        throw SourceInvalidResponseException(QStringLiteral("Invalid response format."));
    if (splitter.loneObjectMode()) {
        if (!splitter.loneObject())
            throw SourceInvalidResponseException(
                QStringLiteral("Xtream response was a JSON object that never closed."));
        throwForXtreamObjectResponse(*splitter.loneObject());
    }
    if (!splitter.arrayOpened()) {
        // An empty body or a lone value is no list, not an empty one.
        if (!splitter.anythingSeen())
            throw SourceInvalidResponseException(xtreamEmptyResponseMessage());
        // The detailed message is built only from a document kept whole; one longer than 65536
        // bytes gets the general one.
        if (splitter.otherDocumentCut())
            throw SourceInvalidResponseException(QStringLiteral("Xtream response is not a JSON array."));
        throw SourceInvalidResponseException(xtreamNotAListMessage(splitter.otherDocumentText()));
    }
    if (!splitter.arrayClosed())
        throw SourceInvalidResponseException(QStringLiteral("Xtream response ended before the JSON array was closed."));
    if (splitter.strayBraceCount() > 0)
        logLine(lcSources(), QStringLiteral("Xtream list had %1 stray \"}\" between its objects (the first at byte "
                                            "offset %2); the objects around them are kept.")
                                 .arg(splitter.strayBraceCount())
                                 .arg(splitter.firstStrayBraceOffset()));
}

void JsonArrayObjectStream::cancel()
{
    // Later reads end without finish(), so an array cut off by the caller is not reported as
    // unclosed.
    m_ended = true;
    if (m_body)
        m_body->cancel();
}

qint64 JsonArrayObjectStream::bodyBytes() const { return m_sizeLimit->receivedBytes(); }

QCoro::Task<FlatJsonObjectList> collectJsonArrayObjects(HttpClient* http, JsonListRequest request,
                                                        std::function<bool()> cancelled)
{
    std::unique_ptr<JsonArrayObjectStream> stream = co_await JsonArrayObjectStream::open(http, std::move(request));
    FlatJsonObjectList objects;
    while (std::optional<FlatJsonObjectList> batch = co_await stream->next()) {
        // Asked once per batch, before it is kept. The first test is needed because calling an
        // empty std::function throws.
        if (cancelled && cancelled()) {
            stream->cancel();
            throw WorkerCancelledException();
        }
        objects.append(std::move(*batch));
    }
    co_return objects;
}

QCoro::Task<std::optional<FlatJsonObjectList>> streamXtreamListInBackground(JsonListRequest request)
{
    // Answered before a worker is started: the stream itself would give an empty list here, which
    // could not be told from a list with no objects.
    if (!isHttpAddress(request.address))
        co_return std::nullopt;
    // A named handle: the job's result is awaited while the handle stays alive.
    Worker<FlatJsonObjectList> job(QStringLiteral("xtream-json-list"), listJobBody(std::move(request)));
    FlatJsonObjectList objects = co_await job.result();
    co_return objects;
}

} // namespace ostrel
