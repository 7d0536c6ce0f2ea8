// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "guide/guide_refresh_download.h"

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
        for (int layer = 0; layer < 2 && isGzipData(body); ++layer)
            body = GzipInflater::inflateAll(body, kGuideMaxDownloadBytes, GzipInflater::Format::gzip);
        return QString::fromUtf8(body);
    }
    const MediaType type = response.mediaType();
    QByteArray charset = type.parameter("charset");
    if (charset.isEmpty())
        charset = type.subtype() == "json" ? QByteArrayLiteral("utf-8") : QByteArrayLiteral("iso-8859-1");
    QStringDecoder decoder(charset.constData());
    if (!decoder.isValid())
        return QString::fromLatin1(body);
    return decoder.decode(body);
}

QCoro::Task<bool> runQueuedGuideDownload(std::shared_ptr<GuideStore> store, AppErrorReporter* reporter,
                                         GuideSource source, Micros fetchedAt, QString userAgent)
{
    co_await store->downloadTurn().acquire();
    std::exception_ptr failure;
    try {
        QCoro::Task<GuideReadOutcome> refreshed =
            refreshGuideFromUrl(store, reporter, source.url, source.guideId, fetchedAt, userAgent);
        co_await std::move(refreshed);
    } catch (...) {
        failure = std::current_exception();
    }
    // A failed download never holds up the next one.
    store->downloadTurn().release();
    if (failure)
        std::rethrow_exception(failure);
    co_return true;
}

} // namespace

QCoro::Task<GuideReadOutcome> downloadAndParseXmltvStream(QString databasePath, QString address, QString guideId,
                                                          Micros fetchedAt, QString userAgent)
{
    HttpRequest request = guideRequest(QUrl(address), userAgent);
    // The reader undoes gzip layers itself, so the bytes come as sent.
    request.withHeader("accept-encoding", "gzip");
    request.rawBody = true;
    request.deadline = std::chrono::milliseconds::zero();
    request.inactivity = kGuideNetworkTimeout;
    request.readBufferSize = 256 * 1024;

    // A client of the worker's own; it goes, connections and all, when the download ends.
    HttpClient http;
    std::unique_ptr<HttpStream> stream = co_await http.openStream(std::move(request));
    const int status = stream->head().status;
    if (status < 200 || status > 299)
        throw GuideHttpStatusError(status);

    XmltvByteStreamReader reader(fetchedAt);
    try {
        while (std::optional<QByteArray> chunk = co_await stream->next())
            reader.feed(*chunk);
    } catch (const HttpException& failure) {
        if (failure.kind() == HttpErrorKind::inactivity)
            throw HttpException(HttpErrorKind::inactivity, QStringLiteral("EPG_STREAM_STALL"));
        throw;
    }
    const ParsedGuide guide = reader.finish(fetchedAt);
    storeParsedGuide(databasePath, address, guideId, guide);
    co_return GuideReadOutcome{guide.droppedCount, fetchedAt};
}

namespace {

// The worker jobs are built outside the coroutine that runs them: the lifetime check takes the
// parameters of a lambda written in a coroutine for the coroutine's own.
auto streamedGuideJob(QString databasePath, QString addressText, QString guideId, Micros fetchedAt, QString userAgent)
{
    return [databasePath, addressText, guideId, fetchedAt, userAgent](WorkerContext<NoProgress>&) {
        return downloadAndParseXmltvStream(databasePath, addressText, guideId, fetchedAt, userAgent);
    };
}

void writeParsedGuide(const GuideParseJob& parsed, const ParsedGuide& guide)
{
    storeParsedGuide(parsed.databasePath, parsed.sourceAddress, parsed.guideId, guide);
}

auto guideDocumentJob(HttpResponse response, GuideParseJob job)
{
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
    const QString databasePath = co_await store->openGuideDatabase();
    const QString scheme = address.scheme().toLower();
    const QString addressText = address.toString(QUrl::FullyEncoded);
    GuideReadOutcome outcome;
    if (scheme == u"http" || scheme == u"https") {
        QCoro::Task<GuideReadOutcome> streamed = runInWorker(
            QStringLiteral("epg-download"), streamedGuideJob(databasePath, addressText, guideId, fetchedAt, userAgent));
        outcome = co_await std::move(streamed);
    } else {
        HttpRequest request = guideRequest(address, userAgent);
        request.deadline = kGuideNetworkTimeout;
        QCoro::Task<HttpResponse> sent = store->http().send(std::move(request));
        const HttpResponse response = co_await std::move(sent);
        if (!response.isSuccess())
            throw GuideHttpStatusError(response.status);
        GuideParseJob job;
        job.fetchedAt = fetchedAt;
        job.now = fetchedAt;
        job.guideId = guideId;
        job.databasePath = databasePath;
        job.sourceAddress = addressText;
        // Inflating and decoding a whole guide is long work too: the worker does it before reading.
        QCoro::Task<GuideReadOutcome> read =
            runInWorker(QStringLiteral("epg-xmltv-document"), guideDocumentJob(response, std::move(job)));
        outcome = co_await std::move(read);
    }
    reportGuideTruncation(*store, *reporter, guideId, outcome.droppedCount);
    store->cacheUpdatedAt(guideId, outcome.fetchedAt);
    store->dropChannelIndex(guideId);
    store->dropMatchCandidates(guideId);
    co_return outcome;
}

void reportGuideTruncation(GuideStore& store, AppErrorReporter& reporter, const QString& guideId,
                           std::int64_t droppedCount)
{
    if (droppedCount <= 0) {
        store.cacheDroppedCount(guideId, std::nullopt);
        return;
    }
    store.cacheDroppedCount(guideId, droppedCount);
    logLine(lcGuide(), QStringLiteral("guide truncated for guide %1 \u2014 %2 programme(s) dropped past the %3 cap")
                           .arg(guideId)
                           .arg(droppedCount)
                           .arg(kGuideMaxProgrammes));
    AppErrorReport report;
    report.tags.insert(QStringLiteral("operation"), QStringLiteral("epg_refresh"));
    report.extras = {{QStringLiteral("guide_id"), guideId},
                     {QStringLiteral("dropped_programs"), qlonglong(droppedCount)},
                     {QStringLiteral("max_programs"), kGuideMaxProgrammes}};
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
    const QString guideId = source.guideId;
    const std::weak_ptr<GuideDownloadQueue> weak = weak_from_this();
    return InFlightCall<bool>::start(
        runQueuedGuideDownload(std::move(store), reporter, std::move(source), fetchedAt, std::move(userAgent)),
        [weak, guideId] {
            if (const std::shared_ptr<GuideDownloadQueue> owner = weak.lock())
                owner->m_pending.erase(guideId);
        });
}

QCoro::Task<void> GuideDownloadQueue::download(std::shared_ptr<GuideStore> store, AppErrorReporter* reporter,
                                               GuideSource source, Micros fetchedAt, QString userAgent)
{
    const std::shared_ptr<GuideDownloadQueue> self = shared_from_this();
    const QString guideId = source.guideId;
    std::shared_ptr<InFlightCall<bool>> call;
    if (const auto found = m_pending.find(guideId); found != m_pending.end()) {
        call = found->second;
    } else {
        call = startDownload(store, reporter, std::move(source), fetchedAt, std::move(userAgent));
        if (!call->isDone())
            m_pending[guideId] = call;
    }
    co_await InFlightCall<bool>::join(call);
}

} // namespace ostrel
