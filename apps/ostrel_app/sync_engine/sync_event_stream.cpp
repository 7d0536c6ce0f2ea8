// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "sync_engine/sync_event_stream.h"

#include "account/api_client.h"
#include "account/ostrel_api_exception.h"
#include "core/app_error_reporter.h"
#include "http/http_client.h"
#include "sync/sync_log.h"
#include "sync/sync_model.h"

#include <QJsonDocument>
#include <QList>

#include <algorithm>

namespace ostrel {

// Opens nothing yet; `start` does, and needs the object to be owned by a shared pointer. The seed
// makes the drawn delays repeatable.
SyncEventStream::SyncEventStream(std::shared_ptr<ApiClient> client, std::function<void()> onBump, Options options)
    : m_client(std::move(client))
    , m_onBump(std::move(onBump))
    , m_options(options)
    , m_random(options.seed)
{
}

SyncEventStream::~SyncEventStream() = default;

// Doubles from 2 s up to 5 min: 1 failure gives 2000 ms, 8 give 256000, and 9 would give 512000
// but are capped at 300000. The shift stops at 16 so that a long run of failures cannot overflow
// it.
qint64 SyncEventStream::reconnectBound(int failures)
{
    if (failures < 1)
        return 0;
    return std::min<qint64>(qint64(2000) << std::min(failures - 1, 16), 300'000);
}

// Drawn evenly from zero to the bound, so clients that lost the server together do not return
// together. Three failures give 0 to 8000 ms.
qint64 SyncEventStream::syncEventReconnectDelay(int failures)
{
    const qint64 bound = reconnectBound(failures);
    return bound == 0 ? 0 : std::uniform_int_distribution<qint64>(0, bound)(m_random);
}

// Takes the finished events out of `buffer` and leaves an unfinished tail for the next piece. A
// "\r\n" split between two pieces is whole again once the second is appended.
int SyncEventStream::takeBumps(QByteArray& buffer)
{
    int bumps = 0;
    buffer.replace("\r\n", "\n");
    for (qsizetype end = buffer.indexOf("\n\n"); end >= 0; end = buffer.indexOf("\n\n")) {
        const QByteArray event = buffer.left(end);
        buffer.remove(0, end + 2);
        QByteArray data;
        for (const QByteArray& line : event.split('\n'))
            if (line.startsWith("data:"))
                data += line.mid(5).trimmed();
        if (data.isEmpty())
            continue; // a comment, such as the greeting
        // Text that does not parse gives a document that is no object, so it is passed over.
        const QJsonDocument document = QJsonDocument::fromJson(data);
        if (document.isObject() && syncBumpFromJson(document.object()))
            ++bumps;
    }
    return bumps;
}

void SyncEventStream::start()
{
    if (m_running)
        return;
    // Both flags are set before the call, since the coroutine runs at once and tests `m_stopped`
    // first.
    m_running = true;
    m_stopped = false;
    syncEventStream(shared_from_this());
}

void SyncEventStream::stop()
{
    // Set before the cancel, so a reader woken by it sees the stop. A stream still being opened is
    // dropped unread.
    m_stopped = true;
    if (m_cancelOpen && *m_cancelOpen)
        (*m_cancelOpen)();
}

namespace {

HttpRequest buildSyncEventsRequest(const ApiClient& client, const SessionTokens& session,
                                   std::chrono::milliseconds inactivity)
{
    HttpRequest request = client.newRequest("GET", QStringLiteral("/v1/sync/events"));
    request.headers = client.authorizationHeaders(session);
    setHttpHeader(request.headers, "Accept", "text/event-stream");
    // An event stream has no planned end, so silence is what limits it.
    request.deadline = std::chrono::milliseconds(0);
    request.inactivity = inactivity;
    return request;
}

} // namespace

QCoro::Task<std::unique_ptr<HttpStream>> SyncEventStream::openSyncEventStream()
{
    SessionTokens session = co_await m_client->requireSession();
    if (m_client->isSessionExpired(session))
        session = co_await m_client->refreshedSession();
    std::unique_ptr<HttpStream> stream =
        co_await m_client->httpClient().openStream(buildSyncEventsRequest(*m_client, session, m_options.inactivity));
    // One retry with a renewed session; a second 401 falls through to the status test and throws.
    if (stream->head().status == 401) {
        stream.reset();
        session = co_await m_client->refreshSessionIfStale(session);
        stream = co_await m_client->httpClient().openStream(
            buildSyncEventsRequest(*m_client, session, m_options.inactivity));
    }
    const int status = stream->head().status;
    if (status < 200 || status > 299)
        throw OstrelApiException(QStringLiteral("HTTP_%1").arg(status), QStringLiteral("Event stream refused"), status);
    co_return stream;
}

QCoro::Task<void> SyncEventStream::readSyncEventStream(std::unique_ptr<HttpStream> stream)
{
    ++m_connections;
    // An opened connection ends the run of failures, even if it breaks later.
    m_failures = 0;
    HttpStream* open = stream.get();
    // Holds a raw pointer into this coroutine's stream, so it must be cleared once reading ends.
    m_cancelOpen = std::make_shared<std::function<void()>>([open] { open->cancel(); });
    QByteArray buffer;
    while (!m_stopped) {
        const std::optional<QByteArray> piece = co_await stream->next();
        if (!piece)
            break;
        buffer += *piece;
        for (int bumps = takeBumps(buffer); bumps > 0; --bumps) {
            ++m_bumps;
            if (m_onBump)
                m_onBump();
        }
    }
    m_cancelOpen.reset();
}

// `self` keeps the object alive until the loop ends.
QCoro::Task<void> SyncEventStream::syncEventStream(std::shared_ptr<SyncEventStream> self)
{
    while (!self->m_stopped) {
        bool failed = false;
        try {
            co_await self->readSyncEventStream(co_await self->openSyncEventStream());
        } catch (...) {
            failed = true;
            logLine(lcSync(), QStringLiteral("sync events: ") + errorText(std::current_exception()));
        }
        // Needed after a throw, which skips the reset in the reader.
        self->m_cancelOpen.reset();
        if (self->m_stopped)
            break;
        // An ended stream is opened again soon; each failure in a row waits longer.
        if (failed)
            ++self->m_failures;
        // A normal end counts as one failure here, so it waits at most 2 s.
        const qint64 wait = self->syncEventReconnectDelay(std::max(1, self->m_failures));
        ++self->m_waits;
        co_await self->m_options.scheduler->sleep(Millis(wait));
    }
    self->m_running = false;
}

} // namespace ostrel
