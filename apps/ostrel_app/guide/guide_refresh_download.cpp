// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "guide/guide_refresh_download.h"

#include "async/timeout_race.h"
#include "core/app_error_reporter.h"
#include "guide/guide_log.h"
#include "guide/guide_refresh.h"
#include "guide/guide_store.h"
#include "guide/xmltv_document.h"
#include "guide/xmltv_reader.h"
#include "http/gzip_inflater.h"
#include "http/http_client.h"
#include "worker/worker.h"

#include <QStringDecoder>

namespace ostrel {

namespace {

// Downloads a guide, has it parsed and stored, and then updates what the GuideStore caches about
// it. GuideDownloadQueue::download shares a running call per guide, and the store's download turn
// lets the queued downloads through one at a time. refreshGuideFromUrl streams http and https
// guides through a parser inside a worker; for other schemes it loads the whole response first and
// parses that in a worker. Both ways give a GuideReadOutcome, whose dropped counts are then
// reported. The request built here serves both and does not throw on HTTP errors, so each caller
// has to check the status itself.
HttpRequest guideRequest(const QUrl& address, const QString& userAgent)
{
    HttpRequest request = HttpRequest::get(address);
    request.withHeader("user-agent", userAgent.toUtf8());
    request.throwOnHttpError = false;
    request.maxBodyBytes = kGuideMaxDownloadBytes;
    return request;
}

// Up to two gzip layers, then UTF-8 with malformed sequences replaced; otherwise the character
// set the response names (UTF-8 for JSON, Latin-1 when none is named).
QString guideDocumentText(const HttpResponse& response)
{
    QByteArray body = response.body;
    if (isGzipData(body)) {
        // Two layers occur when a gzip file is also sent gzip-compressed. The size limit applies
        // to each layer's output, and data still compressed after the second pass is decoded as
        // text as it stands.
        for (int layer = 0; layer < 2 && isGzipData(body); ++layer) {
            GzipInflater inflater(GzipInflater::Format::gzip);
            QByteArray inflated;
            const GzipInflater::Result result = inflater.inflate(body, inflated, kGuideMaxDecodedBytes);
            if (result == GzipInflater::Result::tooLarge)
                throw GuideTooLargeError(kGuideMaxDecodedBytes);
            // Inflating may report ok on data that merely stops early, so completeness is checked
            // too; otherwise half a guide would pass for a whole one.
            if (result != GzipInflater::Result::ok || !inflater.isComplete())
                throw XmltvFormatError(QStringLiteral("the guide's gzip data is corrupt or cut short"));
            body = std::move(inflated);
        }
        // Inflated text is read as UTF-8 whatever character set the response names.
        return QString::fromUtf8(body);
    }
    const MediaType type = response.mediaType();
    QByteArray charset = type.parameter("charset");
    // Without a charset, "application/json" is read as UTF-8 and "text/xml" as Latin-1.
    if (charset.isEmpty())
        charset = type.subtype() == "json" ? QByteArrayLiteral("utf-8") : QByteArrayLiteral("iso-8859-1");
    QStringDecoder decoder(charset.constData());
    // A character set name the decoder does not know falls back to Latin-1, which maps every byte
    // to a character and so cannot fail.
    if (!decoder.isValid())
        return QString::fromLatin1(body);
    return decoder.decode(body);
}

QCoro::Task<bool> runQueuedGuideDownload(std::shared_ptr<GuideStore> store, AppErrorReporter* reporter,
                                         GuideSource source, Micros fetchedAt, QString userAgent)
{
    // Acquired outside the try block: the release below must run only for a turn that was really
    // taken.
    co_await store->downloadTurn().acquire();
    std::exception_ptr failure;
    try {
        QCoro::Task<GuideReadOutcome> refreshed =
            refreshGuideFromUrl(store, reporter, source.url, source.guideId, fetchedAt, userAgent);
        co_await std::move(refreshed);
    } catch (...) {
        // Held until the turn is released, then thrown on to those who wait for this call.
        failure = std::current_exception();
    }
    // A failed download never holds up the next one.
    store->downloadTurn().release();
    if (failure)
        std::rethrow_exception(failure);
    co_return true;
}

// Cancels the download of a job its owner gave up, while it waits for the server too. The
// worker's flag is all the owner can reach, so it is looked at on the worker's own timer.
class CancelledJobWatch {
public:
    CancelledJobWatch(const WorkerContext<NoProgress>* job, HttpCancelToken token)
    {
        // Without a job no timer is started, and the download ends only by its own limits. With
        // one, a cancellation is noticed within about 250 ms, even while no bytes arrive. The job
        // is held as a bare pointer, so it must outlive this watch.
        if (job)
            m_timer = Scheduler::system().periodic(std::chrono::milliseconds(250), [job, token]() mutable {
                if (job->isCancelled())
                    token.cancel();
            });
    }
    // Stops the timer before the job it points to can go away.
    ~CancelledJobWatch() { m_timer.cancel(); }
    CancelledJobWatch(const CancelledJobWatch&) = delete;
    CancelledJobWatch& operator=(const CancelledJobWatch&) = delete;

private:
    TimerHandle m_timer;
};

std::exception_ptr guideDownloadTimedOut()
{
    // Carries the same kind and code as the worker's own deadline failure, so callers see one
    // error whichever side gives up first.
    return std::make_exception_ptr(HttpException(HttpErrorKind::timeout, QStringLiteral("EPG_DOWNLOAD_TIMEOUT")));
}

} // namespace

QCoro::Task<GuideReadOutcome> downloadAndParseXmltvStream(QString databasePath, QString address, QString guideId,
                                                          Micros fetchedAt, QString userAgent,
                                                          const WorkerContext<NoProgress>* job)
{
    HttpRequest request = guideRequest(QUrl(address), userAgent);
    // The reader undoes gzip layers itself, so the bytes come as sent.
    request.withHeader("accept-encoding", "gzip");
    request.rawBody = true;
    // The owner gives up at the same bound on its own scheduler; this one ends the worker's side
    // when nobody cancels it.
    request.deadline = kGuideDownloadTimeLimit;
    request.inactivity = kGuideNetworkTimeout;
    request.readBufferSize = 256 * 1024;
    // Takes its copy of the token before the request is moved into openStream. Declared ahead of
    // the client and the stream, it is destroyed after them and keeps watching while they close.
    const CancelledJobWatch watch(job, request.cancelToken);

    // A client of the worker's own; it goes, connections and all, when the download ends.
    HttpClient http;
    std::unique_ptr<HttpStream> stream = co_await http.openStream(std::move(request));
    const int status = stream->head().status;
    // Checked before any byte reaches the reader, so an error page is never parsed as a guide. A
    // redirect status that gets this far counts as a failure too.
    if (status < 200 || status > 299)
        throw GuideHttpStatusError(status);

    XmltvByteStreamReader reader(fetchedAt);
    try {
        // Each chunk goes straight to the reader, so the download is not collected into one buffer
        // here.
        while (std::optional<QByteArray> chunk = co_await stream->next())
            reader.feed(*chunk);
    } catch (const HttpException& failure) {
        // Only the two time limits get guide-specific codes: a silence between bytes becomes a
        // stall, the overall deadline a timeout. Other HTTP failures pass on unchanged.
        if (failure.kind() == HttpErrorKind::inactivity)
            throw HttpException(HttpErrorKind::inactivity, QStringLiteral("EPG_STREAM_STALL"));
        if (failure.kind() == HttpErrorKind::timeout)
            throw HttpException(HttpErrorKind::timeout, QStringLiteral("EPG_DOWNLOAD_TIMEOUT"));
        throw;
    }
    // Reached only when the stream ended without an exception, so a broken download never gets to
    // storeParsedGuide below.
    const ParsedGuide guide = reader.finish(fetchedAt);
    // Given up by its owner, the guide is not stored behind the failure it was told.
    if (job)
        job->throwIfCancelled();
    storeParsedGuide(databasePath, address, guideId, guide);
    co_return GuideReadOutcome{guide.droppedCount, fetchedAt, guide.droppedChannelCount};
}

namespace {

// The worker jobs are built outside the coroutine that runs them: the lifetime check takes the
// parameters of a lambda written in a coroutine for the coroutine's own.
auto streamedGuideJob(QString databasePath, QString addressText, QString guideId, Micros fetchedAt, QString userAgent)
{
    // Everything is captured by value, because the closure runs in the worker and must not refer
    // to the frame of the coroutine that started it.
    return [databasePath, addressText, guideId, fetchedAt, userAgent](WorkerContext<NoProgress>& job) {
        return downloadAndParseXmltvStream(databasePath, addressText, guideId, fetchedAt, userAgent, &job);
    };
}

void writeParsedGuide(const GuideParseJob& parsed, const ParsedGuide& guide)
{
    storeParsedGuide(parsed.databasePath, parsed.sourceAddress, parsed.guideId, guide);
}

auto guideDocumentJob(HttpResponse response, GuideParseJob job)
{
    // The closure is not mutable, so its captured job is const; the copy inside takes the decoded
    // text. Errors from inflating are thrown in the worker and reach the caller through its
    // result.
    return [response, job = std::move(job)](WorkerContext<NoProgress>&) {
        GuideParseJob withText = job;
        withText.documentText = guideDocumentText(response);
        return parseXmltvDocument(withText, ParsedGuideWriter(writeParsedGuide));
    };
}

} // namespace

QCoro::Task<GuideReadOutcome> refreshGuideFromUrl(std::shared_ptr<GuideStore> store, AppErrorReporter* reporter,
                                                  QUrl address, QString guideId, Micros fetchedAt, QString userAgent)
{
    // The worker jobs get the database's path rather than the store, which stays on the caller's
    // side.
    const QString databasePath = co_await store->openGuideDatabase();
    const QString scheme = address.scheme().toLower();
    const QString addressText = address.toString(QUrl::FullyEncoded);
    GuideReadOutcome outcome;
    if (scheme == u"http" || scheme == u"https") {
        Worker<GuideReadOutcome> download(QStringLiteral("epg-download"),
                                          streamedGuideJob(databasePath, addressText, guideId, fetchedAt, userAgent));
        // A server that keeps trickling is given up, and the guides queued behind it go on; the
        // job, dropped on the way out, stops its download.
        outcome = co_await withTimeout(download.result(), &store->scheduler(), kGuideDownloadTimeLimit,
                                       guideDownloadTimedOut());
    } else {
        HttpRequest request = guideRequest(address, userAgent);
        // Here the network timeout bounds the whole request, whereas the streamed download uses it
        // only for silences between bytes.
        request.deadline = kGuideNetworkTimeout;
        QCoro::Task<HttpResponse> sent = store->http().send(std::move(request));
        const HttpResponse response = co_await std::move(sent);
        if (!response.isSuccess())
            throw GuideHttpStatusError(response.status);
        GuideParseJob job;
        job.fetchedAt = fetchedAt;
        // Parsing takes the fetch time as the current time, so the result does not depend on when
        // the worker gets to it.
        job.now = fetchedAt;
        job.guideId = guideId;
        job.databasePath = databasePath;
        job.sourceAddress = addressText;
        // Inflating and decoding a whole guide is long work too: the worker does it before reading.
        QCoro::Task<GuideReadOutcome> read =
            runInWorker(QStringLiteral("epg-xmltv-document"), guideDocumentJob(response, std::move(job)));
        outcome = co_await std::move(read);
    }
    // From here on the guide is stored; a failure above leaves the store's caches as they were.
    // The reporter is dereferenced without a test and must not be null.
    reportGuideTruncation(*store, *reporter, guideId, outcome.droppedCount, outcome.droppedChannelCount);
    store->cacheUpdatedAt(guideId, outcome.fetchedAt);
    // The index and the candidates were derived from the previous guide's channels, so both go, or
    // channels would still be matched against the old guide.
    store->dropChannelIndex(guideId);
    store->dropMatchCandidates(guideId);
    co_return outcome;
}

void reportGuideTruncation(GuideStore& store, AppErrorReporter& reporter, const QString& guideId,
                           std::int64_t droppedCount, std::int64_t droppedChannelCount)
{
    // Runs before the early return, so a complete guide clears the count an earlier, truncated one
    // left behind.
    store.cacheDroppedCount(guideId, droppedCount > 0 ? std::optional<qint64>(droppedCount) : std::nullopt);
    if (droppedCount <= 0 && droppedChannelCount <= 0)
        return;
    AppErrorReport report;
    report.tags.insert(QStringLiteral("operation"), QStringLiteral("epg_refresh"));
    // Programme figures are present in every report, channel figures only when channels were
    // dropped. With 0 programmes and 5 channels dropped, it carries dropped_programs 0 and
    // dropped_channels 5, and only the channel line is logged.
    report.extras = {{QStringLiteral("guide_id"), guideId},
                     {QStringLiteral("dropped_programs"), qlonglong(std::max<std::int64_t>(droppedCount, 0))},
                     {QStringLiteral("max_programs"), kGuideMaxProgrammes}};
    if (droppedCount > 0)
        logLine(lcGuide(), QStringLiteral("guide truncated for guide %1 \u2014 %2 programme(s) dropped past the %3 cap")
                               .arg(guideId)
                               .arg(droppedCount)
                               .arg(kGuideMaxProgrammes));
    if (droppedChannelCount > 0) {
        logLine(lcGuide(), QStringLiteral("guide truncated for guide %1 \u2014 %2 channel(s) dropped past the cap of "
                                          "%3 channels or %4 bytes of their names")
                               .arg(guideId)
                               .arg(droppedChannelCount)
                               .arg(kGuideMaxChannels)
                               .arg(kGuideMaxChannelBytes));
        report.extras.insert(QStringLiteral("dropped_channels"), qlonglong(droppedChannelCount));
        report.extras.insert(QStringLiteral("max_channels"), kGuideMaxChannels);
    }
    report.message = QStringLiteral("EPG_GUIDE_TRUNCATED");
    try {
        reporter.reportAppError(std::make_exception_ptr(AppError(QStringLiteral("EPG_GUIDE_TRUNCATED"),
                                                                 QStringLiteral("EPG_GUIDE_TRUNCATED"))),
                                report);
    } catch (...) {
        // Reporting never breaks the refresh.
    }
}

std::shared_ptr<InFlightCall<bool>> GuideDownloadQueue::startDownload(std::shared_ptr<GuideStore> store,
                                                                      AppErrorReporter* reporter, GuideSource source,
                                                                      Micros fetchedAt, QString userAgent)
{
    // Copied before source is moved into the coroutine, because the closure needs it when the call
    // ends.
    const QString guideId = source.guideId;
    const std::weak_ptr<GuideDownloadQueue> weak = weak_from_this();
    return InFlightCall<bool>::start(
        runQueuedGuideDownload(std::move(store), reporter, std::move(source), fetchedAt, std::move(userAgent)),
        [weak, guideId] {
            // The queue is held weakly: its map holds the call, and the call holds this closure.
            if (const std::shared_ptr<GuideDownloadQueue> owner = weak.lock())
                owner->m_pending.erase(guideId);
        });
}

QCoro::Task<void> GuideDownloadQueue::download(std::shared_ptr<GuideStore> store, AppErrorReporter* reporter,
                                               GuideSource source, Micros fetchedAt, QString userAgent)
{
    // Keeps the queue alive until the joined call ends, so its entry can still be removed.
    const std::shared_ptr<GuideDownloadQueue> self = shared_from_this();
    const QString guideId = source.guideId;
    std::shared_ptr<InFlightCall<bool>> call;
    if (const auto found = m_pending.find(guideId); found != m_pending.end()) {
        // A joining caller gets the running download as it is; its own address, fetch time and
        // user agent are not used.
        call = found->second;
    } else {
        call = startDownload(store, reporter, std::move(source), fetchedAt, std::move(userAgent));
        // A call that ended during startDownload has already run its cleanup. Registering it now
        // would leave an entry nobody removes, and every later download of that guide would join
        // the finished call instead of fetching again.
        if (!call->isDone())
            m_pending[guideId] = call;
    }
    co_await InFlightCall<bool>::join(call);
}

} // namespace ostrel
