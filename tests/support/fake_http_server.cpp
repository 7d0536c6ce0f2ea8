// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "support/fake_http_server.h"

#include <QHostAddress>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>

#include <zlib.h>

#include <algorithm>
#include <exception>

namespace ostrel::test {

namespace {

// Runs a scriptable HTTP server on the loopback address. Each accepted socket gets a Connection
// that parses requests out of its buffer, has the server record them, looks up a FakeResponse in
// the route table, writes it, and goes back to reading if the connection is kept. A FakeResponse
// describes delays, pauses, gates and cuts; the connection carries them out with timers and the
// gateReleased signal. Everything runs without locks on the event loop of the server's thread, so
// a handler that blocks holds up all connections.
constexpr qsizetype maxHeadBytes = 64 * 1024;
// Pause writing while this much is still queued in the socket, so a slow client slows us.
constexpr qint64 writeHighWater = 256 * 1024;

QByteArray reasonFor(int status)
{
    switch (status) {
    case 100:
        return "Continue";
    case 200:
        return "OK";
    case 201:
        return "Created";
    case 202:
        return "Accepted";
    case 204:
        return "No Content";
    case 206:
        return "Partial Content";
    case 301:
        return "Moved Permanently";
    case 302:
        return "Found";
    case 303:
        return "See Other";
    case 304:
        return "Not Modified";
    case 307:
        return "Temporary Redirect";
    case 308:
        return "Permanent Redirect";
    case 400:
        return "Bad Request";
    case 401:
        return "Unauthorized";
    case 403:
        return "Forbidden";
    case 404:
        return "Not Found";
    case 405:
        return "Method Not Allowed";
    case 409:
        return "Conflict";
    case 410:
        return "Gone";
    case 413:
        return "Payload Too Large";
    case 429:
        return "Too Many Requests";
    case 500:
        return "Internal Server Error";
    case 502:
        return "Bad Gateway";
    case 503:
        return "Service Unavailable";
    case 504:
        return "Gateway Timeout";
    default:
        return "Status";
    }
}

// HTTP gives these statuses no body, so they get neither length header nor chunk framing; a stray
// body byte would be read as the start of the next response.
bool hasNoBody(int status) { return (status >= 100 && status < 200) || status == 204 || status == 304; }

// 64 printable bytes; generated bodies repeat them, so any slice can be checked by offset.
const QByteArray& generatedPattern()
{
    static const QByteArray block = [] {
        const QByteArray line = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ-\n";
        QByteArray out;
        // The extra 64 bytes let a slice that starts anywhere in the pattern take 64 KiB in one
        // piece.
        out.reserve(64 * 1024 + 64);
        while (out.size() < 64 * 1024 + 64)
            out += line;
        return out;
    }();
    return block;
}

QByteArray generatedSlice(qint64 offset, qsizetype size)
{
    const QByteArray& block = generatedPattern();
    QByteArray out;
    out.reserve(size);
    while (size > 0) {
        // Offset 70 starts at index 6, so its first byte is '6'. A slice that uses up the block
        // ends on a multiple of 64, and the next round starts at index 0.
        const qsizetype start = qsizetype(offset % 64);
        const qsizetype take = std::min<qsizetype>(size, block.size() - start);
        out.append(block.constData() + start, take);
        offset += take;
        size -= take;
    }
    return out;
}

} // namespace

QByteArray gzipBytes(const QByteArray& data)
{
    z_stream stream{};
    // Adding 16 to the window bits makes zlib write a gzip header and trailer instead of its own
    // format.
    if (deflateInit2(&stream, Z_BEST_SPEED, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return {};
    QByteArray out;
    // Room for the worst case, so that one deflate() call with Z_FINISH can complete the stream.
    out.resize(qsizetype(deflateBound(&stream, uLong(data.size()))) + 32);
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.constData()));
    stream.avail_in = uInt(data.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = uInt(out.size());
    const int rc = deflate(&stream, Z_FINISH);
    const auto written = qsizetype(stream.total_out);
    deflateEnd(&stream);
    // Failure is reported as an empty array; a successful result is never empty, even for empty
    // input, because of the gzip header.
    if (rc != Z_STREAM_END)
        return {};
    out.truncate(written);
    return out;
}

// Names are compared without case and the first match wins. An absent header and an empty one look
// alike here; hasHeader() tells them apart.
QByteArray RecordedRequest::header(const QByteArray& name) const
{
    for (const auto& [key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}

bool RecordedRequest::hasHeader(const QByteArray& name) const
{
    return std::any_of(headers.begin(), headers.end(),
                       [&](const auto& h) { return h.first.compare(name, Qt::CaseInsensitive) == 0; });
}

// --- FakeResponse helpers ---------------------------------------------------------------

FakeResponse FakeResponse::text(QByteArray body, int status)
{
    FakeResponse r;
    r.status = status;
    r.body = std::move(body);
    return r;
}

FakeResponse FakeResponse::json(QByteArray body, int status)
{
    FakeResponse r = text(std::move(body), status);
    r.contentType = "application/json";
    return r;
}

FakeResponse FakeResponse::redirect(const QByteArray& location, int status)
{
    FakeResponse r;
    r.status = status;
    r.headers.append({"Location", location});
    return r;
}

FakeResponse FakeResponse::generated(qint64 size)
{
    FakeResponse r;
    r.contentType = "application/octet-stream";
    r.generatedSize = size;
    return r;
}

// Like the other with... methods, this changes a copy, so calls can be chained and a shared base
// response stays as it was.
FakeResponse FakeResponse::withHeader(QByteArray name, QByteArray value) const
{
    FakeResponse r = *this;
    // Appends without looking for an existing entry, so adding a name twice sends two header
    // lines.
    r.headers.append({std::move(name), std::move(value)});
    return r;
}

FakeResponse FakeResponse::withContentType(QByteArray type) const
{
    FakeResponse r = *this;
    r.contentType = std::move(type);
    return r;
}

FakeResponse FakeResponse::withGzip() const
{
    FakeResponse r = *this;
    r.gzip = true;
    return r;
}

FakeResponse FakeResponse::withChunked(int size) const
{
    FakeResponse r = *this;
    r.chunked = true;
    // At least 1, since pumpLoop() takes 0 as a request for its default size. withTrickle() sets
    // the same field, so the later of the two calls decides the piece size.
    r.chunkSize = std::max(1, size);
    return r;
}

FakeResponse FakeResponse::withHeadDelay(std::chrono::milliseconds delay) const
{
    FakeResponse r = *this;
    r.headDelay = delay;
    return r;
}

FakeResponse FakeResponse::withHeadGate(QByteArray gate) const
{
    FakeResponse r = *this;
    r.headGate = std::move(gate);
    return r;
}

FakeResponse FakeResponse::withPause(qint64 at, std::chrono::milliseconds duration) const
{
    FakeResponse r = *this;
    // A timed pause has no gate, and a stall has a gate but no time; waitThen() handles both. The
    // offset counts body bytes, after gzip and without chunk framing.
    r.pauses.append({at, duration, {}});
    return r;
}

FakeResponse FakeResponse::withStall(qint64 at, QByteArray gate) const
{
    FakeResponse r = *this;
    r.pauses.append({at, std::chrono::milliseconds(0), std::move(gate)});
    return r;
}

FakeResponse FakeResponse::withTrickle(int pieceSize, std::chrono::milliseconds interval) const
{
    FakeResponse r = *this;
    r.chunkSize = std::max(1, pieceSize);
    r.writeInterval = interval;
    return r;
}

FakeResponse FakeResponse::withCloseAfter(qint64 bodyBytes) const
{
    FakeResponse r = *this;
    // Zero closes the connection right after the head.
    r.closeAfterBytes = bodyBytes;
    return r;
}

FakeResponse FakeResponse::withAnnouncedLength(qint64 length) const
{
    FakeResponse r = *this;
    // Changes the header alone; the body is still sent at its real size.
    r.announcedLength = length;
    return r;
}

// --- Connection ---------------------------------------------------------------------------

class FakeHttpServer::Connection : public QObject {
public:
    // The server is the parent, so it destroys its connections with itself and can find them among
    // its children. The socket in turn belongs to the connection.
    Connection(FakeHttpServer* server, QTcpSocket* socket, int id)
        : QObject(server)
        , m_server(server)
        , m_socket(socket)
        , m_id(id)
    {
        socket->setParent(this);
        connect(socket, &QTcpSocket::readyRead, this, [this] { onReadyRead(); });
        // Resumes a body that stopped at the high-water mark. Without the m_waiting test, a
        // drained socket would cut a pause short.
        connect(socket, &QTcpSocket::bytesWritten, this, [this] {
            if (m_state == State::body && !m_waiting)
                pump();
        });
        connect(socket, &QTcpSocket::disconnected, this, [this] { finish(); });
        connect(socket, &QTcpSocket::errorOccurred, this, [this](QAbstractSocket::SocketError error) {
            if (error == QAbstractSocket::RemoteHostClosedError)
                finish();
        });
    }

    bool isOpen() const { return !m_closed; }
    // A connection that closed while held no longer counts.
    bool isHeldAt(const QByteArray& gate) const { return !m_closed && m_heldGate == gate; }

private:
    // The normal cycle is reading, head, body and back to reading. Input arriving outside reading
    // is merely buffered.
    enum class State { reading, head, body, closing };

    void finish()
    {
        // Both the disconnected and the error signal can lead here, as can closeAfterWrites(), so
        // repeated calls must do nothing.
        if (m_closed)
            return;
        m_closed = true;
        m_state = State::closing;
        // Deferred because this can run inside a socket signal or a write made by this very
        // object.
        deleteLater();
    }

    void closeAfterWrites()
    {
        m_state = State::closing;
        // Lets the socket send what is still queued before it closes. With nothing queued it may
        // be unconnected at once, which the check below covers.
        m_socket->disconnectFromHost();
        if (m_socket->state() == QAbstractSocket::UnconnectedState)
            finish();
    }

    // Refuses a request that could not be parsed. The connection is closed because the start of
    // the next request is no longer known.
    void fail(int status)
    {
        const QByteArray reason = reasonFor(status);
        m_socket->write("HTTP/1.1 " + QByteArray::number(status) + ' ' + reason +
                        "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
        closeAfterWrites();
    }

    void onReadyRead()
    {
        m_buffer += m_socket->readAll();
        // During a response the bytes stay in the buffer; endBody() arranges for them to be parsed
        // later.
        if (m_state == State::reading)
            parseNext();
    }

    // Reads the next complete request out of the buffer, if there is one.
    void parseNext()
    {
        if (m_state != State::reading || m_buffer.isEmpty())
            return;
        // Anything that does not start like a request line (a TLS hello, garbage) is refused at
        // once rather than waited on.
        if (!(m_buffer.front() >= 'A' && m_buffer.front() <= 'Z')) {
            fail(400);
            return;
        }
        const qsizetype headEnd = m_buffer.indexOf("\r\n\r\n");
        if (headEnd < 0) {
            // The limit applies while the end of the head is still missing.
            if (m_buffer.size() > maxHeadBytes)
                fail(431);
            return;
        }
        RecordedRequest request;
        request.connectionId = m_id;
        // Splitting at the line feed leaves a carriage return on each line, which trimmed()
        // removes.
        const QList<QByteArray> lines = m_buffer.left(headEnd).split('\n');
        const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
        if (requestLine.size() != 3 || !requestLine[2].startsWith("HTTP/1.")) {
            fail(400);
            return;
        }
        request.method = requestLine[0];
        request.target = requestLine[1];
        const bool http10 = requestLine[2] == "HTTP/1.0";
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const QByteArray line = lines[i].trimmed();
            const qsizetype colon = line.indexOf(':');
            // Refuses a line without a colon and one whose name is empty.
            if (colon <= 0) {
                fail(400);
                return;
            }
            request.headers.append({line.left(colon).trimmed(), line.mid(colon + 1).trimmed()});
        }

        const qsizetype bodyStart = headEnd + 4;
        qsizetype consumed = 0;
        // Chunked framing takes precedence; a Content-Length sent along with it is ignored.
        if (request.header("Transfer-Encoding").toLower().contains("chunked")) {
            const qsizetype end = parseChunked(bodyStart, request.body);
            if (end == -2) {
                fail(400);
                return;
            }
            if (end < 0) {
                // Nothing has been removed from the buffer, so the request is parsed again from
                // its start when more data arrives. It is therefore recorded once, when complete.
                answerContinue(request);
                return;
            }
            consumed = end;
        } else {
            // Starts true because a missing Content-Length skips the conversion and means an empty
            // body.
            bool ok = true;
            const QByteArray lengthText = request.header("Content-Length");
            const qint64 length = lengthText.isEmpty() ? 0 : lengthText.toLongLong(&ok);
            if (!ok || length < 0) {
                fail(400);
                return;
            }
            if (m_buffer.size() - bodyStart < length) {
                answerContinue(request);
                return;
            }
            request.body = m_buffer.mid(bodyStart, qsizetype(length));
            consumed = bodyStart + qsizetype(length);
        }
        // Removes exactly this request, so bytes after it remain as the start of the next one.
        m_buffer.remove(0, consumed);
        m_sentContinue = false;

        const qsizetype question = request.target.indexOf('?');
        const QByteArray rawPath = question < 0 ? request.target : request.target.left(question);
        // The path is decoded for route matching, while target keeps the raw form that
        // queryValue() reads.
        request.path = QUrl::fromPercentEncoding(rawPath);
        if (question >= 0)
            request.query = QUrlQuery(QString::fromUtf8(request.target.mid(question + 1)));

        const QByteArray connectionHeader = request.header("Connection").toLower();
        // HTTP/1.1 keeps the connection unless told to close; HTTP/1.0 closes it unless asked to
        // keep it.
        m_closeAfter = connectionHeader.contains("close") || (http10 && !connectionHeader.contains("keep-alive"));
        m_isHead = request.method == "HEAD";

        // Recorded before the handler runs, so a request counts as seen even while its answer is
        // delayed or held at a gate.
        m_server->record(request);
        if (m_closed)
            return; // a requestReceived slot may have torn the server down
        m_response = m_server->answer(request);
        startResponse();
    }

    // Returns the offset just past a complete chunked body, -1 when more is needed, -2 when broken.
    qsizetype parseChunked(qsizetype pos, QByteArray& body) const
    {
        body.clear();
        for (;;) {
            // For "5\r\nhello\r\n0\r\n\r\n" read from 0, the first chunk moves pos to 3 and then
            // 10, the zero chunk moves it to 13, and the empty line there gives the result 15.
            const qsizetype lineEnd = m_buffer.indexOf("\r\n", pos);
            if (lineEnd < 0)
                return -1;
            QByteArray sizeText = m_buffer.mid(pos, lineEnd - pos);
            // Drops a chunk extension, which follows the size after a semicolon.
            if (const qsizetype semi = sizeText.indexOf(';'); semi >= 0)
                sizeText.truncate(semi);
            bool ok = false;
            const qint64 size = sizeText.trimmed().toLongLong(&ok, 16);
            if (!ok || size < 0)
                return -2;
            pos = lineEnd + 2;
            if (size == 0) {
                // Skip trailers up to the empty line.
                for (;;) {
                    const qsizetype end = m_buffer.indexOf("\r\n", pos);
                    if (end < 0)
                        return -1;
                    const bool empty = end == pos;
                    pos = end + 2;
                    if (empty)
                        return pos;
                }
            }
            // The 2 is the line break that closes the chunk's data.
            if (m_buffer.size() < pos + size + 2)
                return -1;
            body.append(m_buffer.constData() + pos, qsizetype(size));
            pos += qsizetype(size) + 2;
        }
    }

    void answerContinue(const RecordedRequest& request)
    {
        // The parser comes here on each partial arrival, and the flag keeps the interim answer to
        // one per request.
        if (!m_sentContinue && request.header("Expect").toLower() == "100-continue") {
            m_sentContinue = true;
            m_socket->write("HTTP/1.1 100 Continue\r\n\r\n");
        }
    }

    void startResponse()
    {
        m_state = State::head;
        m_sent = 0;
        m_nextPause = 0;
        // pumpLoop() walks the pauses with a single index, so they must be in order of offset.
        std::sort(m_response.pauses.begin(), m_response.pauses.end(),
                  [](const FakeResponse::Pause& a, const FakeResponse::Pause& b) { return a.at < b.at; });
        if (m_response.gzip) {
            // Compression needs the real bytes, so a generated body is built in full first. From
            // here on, pause and cut offsets refer to compressed bytes.
            if (m_response.generatedSize >= 0)
                m_response.body = generatedSlice(0, qsizetype(m_response.generatedSize));
            m_response.body = gzipBytes(m_response.body);
            m_response.generatedSize = -1;
        }
        m_total = m_response.generatedSize >= 0 ? m_response.generatedSize : m_response.body.size();
        // A HEAD answer sends no body, but writeHead() still announces the length of the one GET
        // would get.
        if (m_isHead || hasNoBody(m_response.status))
            m_total = 0;
        waitThen(m_response.headDelay, m_response.headGate, [this] { writeHead(); });
    }

    // Runs `next` after `delay`, then once `gate` (if any) is released.
    void waitThen(std::chrono::milliseconds delay, const QByteArray& gate, std::function<void()> next)
    {
        // Set before anything else so that bytesWritten cannot restart the body during the wait.
        // With no delay and an open gate, next() runs before this method returns and the flag is
        // false again, which pumpLoop() checks.
        m_waiting = true;
        auto afterGate = [this, gate, next = std::move(next)]() mutable {
            if (gate.isEmpty() || m_server->isReleased(gate)) {
                m_waiting = false;
                next();
                return;
            }
            // Makes this connection visible to heldAt() until the gate opens.
            m_heldGate = gate;
            // Shared so that the slot can disconnect itself; the handle is known only after
            // connect() returns.
            auto link = std::make_shared<QMetaObject::Connection>();
            *link = connect(m_server, &FakeHttpServer::gateReleased, this,
                            [this, gate, link, next](const QByteArray& released) {
                                if (released != gate)
                                    return;
                                // Disconnected before next() runs, because next() may wait again
                                // and this slot must not fire for a later release.
                                disconnect(*link);
                                m_heldGate.clear();
                                m_waiting = false;
                                next();
                            });
        };
        // Both the timer and the gate connection have this object as context, so neither fires
        // after it is destroyed.
        if (delay.count() > 0)
            QTimer::singleShot(delay, this, std::move(afterGate));
        else
            afterGate();
    }

    void writeHead()
    {
        // The client may have left during the head delay or at the gate.
        if (m_closed)
            return;
        const FakeResponse& r = m_response;
        // Without a length, the end of the body can be seen only by the connection closing, so
        // noLength forces it.
        const bool closeAfter = m_closeAfter || r.closeConnection || r.noLength;
        QByteArray head = "HTTP/1.1 " + QByteArray::number(r.status) + ' ' +
                          (r.reason.isEmpty() ? reasonFor(r.status) : r.reason) + "\r\n";
        if (!r.contentType.isEmpty())
            head += "Content-Type: " + r.contentType + "\r\n";
        if (r.gzip)
            head += "Content-Encoding: gzip\r\n";
        if (!hasNoBody(r.status)) {
            if (r.chunked)
                head += "Transfer-Encoding: chunked\r\n";
            else if (!r.noLength) {
                // An explicit length wins over the real one. This reads the body's size and not
                // m_total, which is 0 for HEAD.
                const qint64 announced = r.announcedLength >= 0
                                             ? r.announcedLength
                                             : (r.generatedSize >= 0 ? r.generatedSize : r.body.size());
                head += "Content-Length: " + QByteArray::number(announced) + "\r\n";
            }
        }
        if (closeAfter)
            head += "Connection: close\r\n";
        // Custom headers are added to those above and do not replace them.
        for (const auto& [name, value] : r.headers)
            head += name + ": " + value + "\r\n";
        head += "\r\n";
        m_socket->write(head);
        // Must precede pump(), whose loop runs in this state alone.
        m_state = State::body;
        pump();
    }

    // Writes the body piece by piece, honouring pauses, the trickle and the close-after knob.
    void pump()
    {
        // Socket signals can fire inside write(); the loop below picks their work up.
        if (m_pumping)
            return;
        m_pumping = true;
        pumpLoop();
        m_pumping = false;
    }

    void pumpLoop()
    {
        while (!m_closed && m_state == State::body && !m_waiting) {
            if (m_socket->bytesToWrite() > writeHighWater)
                return; // resumed by bytesWritten

            // Checked before the normal end, so a cut exactly at the body's length closes a
            // chunked answer without its final chunk.
            if (m_response.closeAfterBytes >= 0 && m_sent >= m_response.closeAfterBytes) {
                closeAfterWrites();
                return;
            }
            // A pause at or beyond the end of the body is ignored.
            if (m_nextPause < m_response.pauses.size() && m_response.pauses[m_nextPause].at <= m_sent &&
                m_sent < m_total) {
                // The index moves on before the wait; otherwise the resumed loop would stop at the
                // same pause again.
                const FakeResponse::Pause pause = m_response.pauses[m_nextPause++];
                waitThen(pause.duration, pause.gate, [this] { pump(); });
                // If the gate was open, the callback's pump() was turned away by m_pumping, and
                // this loop has to carry on itself.
                if (m_waiting)
                    return;
                continue; // the gate was already open
            }
            if (m_sent >= m_total) {
                endBody();
                return;
            }

            // By default 40000 bytes go out as 16384, 16384 and 7232.
            qint64 size =
                std::min<qint64>(m_response.chunkSize > 0 ? m_response.chunkSize : 16 * 1024, m_total - m_sent);
            // Ends the piece exactly at the next pause: with a pause at 1000, the first piece is
            // 1000 bytes. The minimum of 1 keeps the loop moving.
            if (m_nextPause < m_response.pauses.size())
                size = std::min(size, std::max<qint64>(1, m_response.pauses[m_nextPause].at - m_sent));
            // A cut inside a chunk announces the whole chunk, then stops partway through it.
            const qint64 announced = size;
            // With chunks of 100 and a cut at 30, the chunk is announced as 64 in hexadecimal, 30
            // bytes follow without a closing line break, and the next round closes the connection.
            if (m_response.closeAfterBytes >= 0)
                size = std::min(size, m_response.closeAfterBytes - m_sent);
            const QByteArray piece = m_response.generatedSize >= 0
                                         ? generatedSlice(m_sent, qsizetype(size))
                                         : m_response.body.mid(qsizetype(m_sent), qsizetype(size));
            if (m_response.chunked)
                m_socket->write(QByteArray::number(announced, 16) + "\r\n" + piece +
                                (announced == piece.size() ? "\r\n" : ""));
            else
                m_socket->write(piece);
            m_sent += piece.size();
            // Counts body bytes alone, leaving out heads and chunk framing.
            m_server->m_bodyBytesSent += piece.size();

            // No wait follows the last piece, so the body ends without an extra interval.
            if (m_response.writeInterval.count() > 0 && m_sent < m_total) {
                waitThen(m_response.writeInterval, {}, [this] { pump(); });
                return;
            }
        }
    }

    void endBody()
    {
        // The zero-size chunk marks the end of a chunked body; an answer without a body must not
        // carry it.
        if (m_response.chunked && !m_isHead && !hasNoBody(m_response.status))
            m_socket->write("0\r\n\r\n");
        if (m_closeAfter || m_response.closeConnection || m_response.noLength) {
            closeAfterWrites();
            return;
        }
        // The next parse goes through the event loop because this runs inside pump(). A response
        // started directly from here would find m_pumping still set, and its body would never be
        // sent.
        m_state = State::reading;
        m_response = FakeResponse();
        // A pipelined request may already be waiting.
        QTimer::singleShot(0, this, [this] { parseNext(); });
    }

    FakeHttpServer* m_server;
    QTcpSocket* m_socket;
    int m_id;
    // Bytes received but not yet consumed, possibly including later pipelined requests.
    QByteArray m_buffer;
    State m_state = State::reading;
    bool m_closed = false;
    bool m_waiting = false;
    QByteArray m_heldGate; // the closed gate this answer waits at
    bool m_pumping = false;
    bool m_closeAfter = false;
    bool m_isHead = false;
    bool m_sentContinue = false;
    FakeResponse m_response;
    // Body bytes to send, after gzip and without framing; m_sent counts towards it.
    qint64 m_total = 0;
    qint64 m_sent = 0;
    qsizetype m_nextPause = 0;
};

// --- FakeHttpServer -------------------------------------------------------------------------

FakeHttpServer::FakeHttpServer(QObject* parent)
    : QObject(parent)
    , m_server(new QTcpServer(this))
{
    m_fallback = [](const RecordedRequest&) { return FakeResponse::text("not found", 404); };
    connect(m_server, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket* socket = m_server->nextPendingConnection()) {
            // Without it, a body's last small segment waits for the client's delayed
            // acknowledgement: some 40 ms on each answer that ends so.
            socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
            // Owned by the server through its parent. Ids start at 1 and are not reused.
            new Connection(this, socket, ++m_connectionCount);
        }
    });
    // Port 0 lets the system choose a free one. Failure is not reported here; isListening() tells.
    m_server->listen(QHostAddress::LocalHost, 0);
}

FakeHttpServer::~FakeHttpServer() = default;

bool FakeHttpServer::isListening() const { return m_server->isListening(); }

bool FakeHttpServer::listenOn(quint16 port)
{
    // Stops the listener alone; connections already accepted stay open.
    m_server->close();
    return m_server->listen(QHostAddress::LocalHost, port);
}

quint16 FakeHttpServer::port() const { return m_server->serverPort(); }

QByteArray FakeHttpServer::origin() const { return "http://127.0.0.1:" + QByteArray::number(port()); }

QString RecordedRequest::queryValue(const QString& key) const
{
    const qsizetype question = target.indexOf('?');
    if (question < 0)
        return QString();
    const auto formDecoded = [](QByteArray part) {
        // Plus signs are turned into spaces before percent decoding, so an encoded plus survives:
        // "a%2Bb+c" becomes "a+b c".
        part.replace('+', ' ');
        return QUrl::fromPercentEncoding(part);
    };
    for (const QByteArray& item : target.mid(question + 1).split('&')) {
        const qsizetype equals = item.indexOf('=');
        const QByteArray name = equals < 0 ? item : item.left(equals);
        // The first match wins. A key without "=" gives the same null string as a missing key.
        if (formDecoded(name) == key)
            return equals < 0 ? QString() : formDecoded(item.mid(equals + 1));
    }
    return QString();
}

QUrl FakeHttpServer::url(const QString& pathAndQuery) const
{
    return QUrl(QString::fromLatin1(origin()) + pathAndQuery);
}

void FakeHttpServer::route(const QByteArray& method, const QString& path, FakeHandler handler)
{
    // An existing route with the same method and path gets the new handler, so a test can change
    // an answer midway. A response already started is unaffected.
    for (Route& r : m_routes) {
        if (r.method == method && r.path == path) {
            r.handler = std::move(handler);
            return;
        }
    }
    m_routes.append({method, path, std::move(handler)});
}

void FakeHttpServer::route(const QByteArray& method, const QString& path, FakeResponse response)
{
    route(method, path, [response = std::move(response)](const RecordedRequest&) { return response; });
}

void FakeHttpServer::removeRoute(const QByteArray& method, const QString& path)
{
    m_routes.removeIf([&](const Route& r) { return r.method == method && r.path == path; });
}

void FakeHttpServer::setFallback(FakeHandler handler) { m_fallback = std::move(handler); }

void FakeHttpServer::release(const QByteArray& gate)
{
    // Stored before the signal, so a request that reaches the gate later passes as well. The gate
    // stays open until reset().
    m_released.insert(gate, true);
    emit gateReleased(gate);
}

void FakeHttpServer::reset(const QByteArray& gate) { m_released.remove(gate); }

RecordedRequest FakeHttpServer::lastRequest() const
{
    return m_requests.isEmpty() ? RecordedRequest() : m_requests.last();
}

int FakeHttpServer::requestCount(const QString& path) const
{
    return int(
        std::count_if(m_requests.begin(), m_requests.end(), [&](const RecordedRequest& r) { return r.path == path; }));
}

int FakeHttpServer::openConnectionCount() const
{
    int count = 0;
    for (QObject* child : children()) {
        // The children include the listening socket, hence the cast. Closed connections awaiting
        // deletion are left out.
        if (auto* c = dynamic_cast<Connection*>(child); c && c->isOpen())
            ++count;
    }
    return count;
}

bool FakeHttpServer::waitForRequests(int count, std::chrono::milliseconds timeout)
{
    // Keeps the event loop running while it waits, so a server on the test's own thread can go on
    // serving. Returns false if the time runs out first.
    return QTest::qWaitFor([&] { return requestCount() >= count; }, int(timeout.count()));
}

int FakeHttpServer::heldAt(const QByteArray& gate) const
{
    int count = 0;
    for (QObject* child : children()) {
        if (auto* c = dynamic_cast<Connection*>(child); c && c->isHeldAt(gate))
            ++count;
    }
    return count;
}

bool FakeHttpServer::waitForHeld(const QByteArray& gate, int count, std::chrono::milliseconds timeout)
{
    return QTest::qWaitFor([&] { return heldAt(gate) >= count; }, int(timeout.count()));
}

bool FakeHttpServer::waitForNoConnections(std::chrono::milliseconds timeout)
{
    return QTest::qWaitFor([&] { return openConnectionCount() == 0; }, int(timeout.count()));
}

QUrl FakeHttpServer::closedPortUrl(const QString& path)
{
    QTcpServer probe;
    // Binds a port to learn a free number, then closes it so that connecting there is refused as
    // long as nothing else takes it.
    probe.listen(QHostAddress::LocalHost, 0);
    const quint16 port = probe.serverPort();
    probe.close();
    return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(port).arg(path));
}

void FakeHttpServer::record(const RecordedRequest& request)
{
    // Appended before the signal, so a slot that calls lastRequest() gets this request.
    m_requests.append(request);
    emit requestReceived(request);
}

FakeResponse FakeHttpServer::answer(const RecordedRequest& request) const
{
    const Route* best = nullptr;
    qsizetype bestLength = -1;
    for (const Route& r : m_routes) {
        if (r.method != "*" && r.method != request.method)
            continue;
        // An exact path wins at once, even over a wildcard registered earlier.
        if (r.path == request.path) {
            best = &r;
            break;
        }
        if (r.path.endsWith(QLatin1String("/*"))) {
            const QString prefix = r.path.chopped(1);
            if (request.path.startsWith(prefix) && prefix.size() > bestLength) {
                best = &r;
                bestLength = prefix.size();
            }
        }
    }
    // A throwing handler becomes a 500 with its message, so the exception does not unwind through
    // Qt's event loop.
    try {
        return best ? best->handler(request) : m_fallback(request);
    } catch (const std::exception& e) {
        return FakeResponse::text(QByteArray("handler failed: ") + e.what(), 500);
    }
}

} // namespace ostrel::test
