// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include "http/http_exception.h"

#include <QByteArray>
#include <QString>

namespace ostrel::detail {

// The head of an HTTP/1.x answer, read from the bytes of a connection as they come.
class ResponseHeadReader {
public:
    // Largest head taken (status line, header lines and any informational heads before it):
    // a server sending header lines without end is cut off there.
    static constexpr qsizetype maxBytes = 256 * 1024;
    // Most header lines taken in one head: servers send a few dozen, and each line is matched
    // against the names before it, so a head of tiny lines would take seconds to read.
    static constexpr qsizetype maxHeaderLines = 1000;

    enum class Status { more, done, error };

    // Takes the head from the front of `in` once it is whole; body bytes stay in `in`.
    Status read(QByteArray& in);

    int status() const { return m_status; }
    QByteArray reason() const { return m_reason; }
    // Headers in the order received; repeated names joined into one value as Qt did
    // (", ", or a line break for Set-Cookie).
    const HttpHeaders& headers() const { return m_headers; }
    int minorVersion() const { return m_minor; }
    QString error() const { return m_error; }
    // Starts over for a final head after an informational one; the byte bound keeps counting.
    void next();

private:
    Status fail(QString message);
    bool parse(const QByteArray& head);

    qsizetype m_scanned = 0;
    qsizetype m_taken = 0;
    int m_status = 0;
    int m_minor = 1;
    QByteArray m_reason;
    HttpHeaders m_headers;
    QString m_error;
};

// The body framing of one answer: a known length, chunks, or everything until the server
// closes. Anything that does not follow its framing is an error, never a shorter body.
class BodyFramer {
public:
    enum class Framing { none, length, chunked, untilClose };
    enum class Status { more, done, error };

    // Longest chunk-size line (with its extensions), and most trailer bytes taken.
    static constexpr qsizetype maxLineBytes = 4096;
    static constexpr qsizetype maxTrailerBytes = 64 * 1024;

    BodyFramer() = default;
    BodyFramer(Framing framing, qint64 length = 0);

    // Takes framing and payload from the front of `in`, appending at most `max` payload bytes
    // to `out` (negative: no bound). Bytes after the body's end stay in `in`.
    Status decode(QByteArray& in, QByteArray& out, qint64 max = -1);
    // The connection ended with `in` drained: done for a body read until the close, else error.
    Status finish();

    Framing framing() const { return m_framing; }
    bool isDone() const { return m_state == State::done; }
    QString error() const { return m_error; }

private:
    enum class State { size, data, dataEnd, trailer, done, failed };
    Status fail(QString message);
    Status decodeFrom(const QByteArray& in, qsizetype& pos, QByteArray& out, qint64 max);
    // Takes one line (without its CR LF or LF) from `in` at `pos`; false when it is not whole yet.
    bool takeLine(const QByteArray& in, qsizetype& pos, QByteArray& line, bool& tooLong);
    bool parseSize(const QByteArray& line);

    Framing m_framing = Framing::none;
    State m_state = State::done;
    qint64 m_remaining = 0;
    qsizetype m_trailerBytes = 0;
    QString m_error;
};

} // namespace ostrel::detail
