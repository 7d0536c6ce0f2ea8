// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "http/http1_framing.h"

#include <algorithm>
#include <limits>

namespace ostrel::detail {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

QByteArray withoutCr(const QByteArray& line) { return line.endsWith('\r') ? line.chopped(1) : line; }

} // namespace

// --- ResponseHeadReader -----------------------------------------------------------------------

ResponseHeadReader::Status ResponseHeadReader::fail(QString message)
{
    m_error = std::move(message);
    return Status::error;
}

// Readies the reader for another head, such as the final one after a 1xx answer. m_taken stays as
// it is, so all heads one reader goes through share maxBytes.
void ResponseHeadReader::next()
{
    m_scanned = 0;
    m_status = 0;
    m_minor = 1;
    m_reason.clear();
    m_headers.clear();
}

// Looks for the blank line that ends the head and takes nothing but whole heads, and blank lines
// before them, from `in`; the bytes that follow are left for the body. On `more` the caller must
// append to the same buffer, because m_scanned is a position in it.
ResponseHeadReader::Status ResponseHeadReader::read(QByteArray& in)
{
    for (;;) {
        const qsizetype end = in.indexOf('\n', m_scanned);
        if (end < 0) {
            // The next call searches only new bytes, so a head arriving in small pieces is not
            // scanned from the start each time.
            m_scanned = in.size();
            if (m_taken + in.size() > maxBytes)
                return fail(QStringLiteral("the head of the answer is over %1 bytes").arg(maxBytes));
            return Status::more;
        }
        if (m_taken + end + 1 > maxBytes)
            return fail(QStringLiteral("the head of the answer is over %1 bytes").arg(maxBytes));
        // The line that `end` closes starts after the previous line end (or at 0).
        const qsizetype start = end == 0 ? 0 : in.lastIndexOf('\n', end - 1) + 1;
        // In `HTTP/1.1 200 OK` CRLF CRLF the line feeds are at 16 and 18. At 18 the line starts at
        // 17 and holds just a CR, so it counts as empty and the head is 19 bytes.
        const bool empty = end - start == 0 || (end - start == 1 && in[start] == '\r');
        if (empty && start == 0) {
            // Blank lines left over before a status line.
            in.remove(0, end + 1);
            m_taken += end + 1;
            m_scanned = 0;
            continue;
        }
        if (!empty) {
            m_scanned = end + 1;
            continue;
        }
        const QByteArray head = in.left(end + 1);
        in.remove(0, end + 1);
        m_taken += end + 1;
        m_scanned = 0;
        return parse(head) ? Status::done : Status::error;
    }
}

bool ResponseHeadReader::parse(const QByteArray& head)
{
    const QList<QByteArray> lines = head.split('\n');
    // The shortest line accepted is like `HTTP/1.1 200`, 12 characters: minor version at 7, a
    // space at 8, status at 9 to 11. A missing reason leaves m_reason empty.
    const QByteArray statusLine = withoutCr(lines.value(0));
    // HTTP/1.x SP 3DIGIT [SP reason]
    if (statusLine.size() < 12 || !statusLine.startsWith("HTTP/1.") || !isDigit(statusLine[7]) ||
        statusLine[8] != ' ' || !isDigit(statusLine[9]) || !isDigit(statusLine[10]) || !isDigit(statusLine[11]) ||
        (statusLine.size() > 12 && statusLine[12] != ' ')) {
        m_error = QStringLiteral("the answer is not HTTP/1.x");
        return false;
    }
    m_minor = statusLine[7] - '0';
    m_status = statusLine.mid(9, 3).toInt();
    m_reason = statusLine.mid(13).trimmed();

    qsizetype headerLines = 0;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = withoutCr(lines[i]);
        if (line.isEmpty())
            continue;
        if (++headerLines > maxHeaderLines) {
            m_error = QStringLiteral("the head of the answer has more than %1 header lines").arg(maxHeaderLines);
            return false;
        }
        if ((line[0] == ' ' || line[0] == '\t') && !m_headers.isEmpty()) {
            m_headers.last().second += ' ' + line.trimmed();
            continue;
        }
        const qsizetype colon = line.indexOf(':');
        if (colon <= 0)
            continue; // not a header line: skipped, as lenient clients do
        const QByteArray name = line.left(colon).trimmed();
        const QByteArray value = line.mid(colon + 1).trimmed();
        if (name.isEmpty())
            continue;
        const auto same = std::find_if(m_headers.begin(), m_headers.end(),
                                       [&](const auto& h) { return h.first.compare(name, Qt::CaseInsensitive) == 0; });
        // Repeats join the first entry, ignoring case: `Via: a` and `via: b` become `Via` with `a,
        // b`. Set-Cookie is joined by line breaks because a cookie's Expires date has a comma of
        // its own.
        if (same == m_headers.end())
            m_headers.append({name, value});
        else
            same->second += (name.compare("set-cookie", Qt::CaseInsensitive) == 0 ? "\n" : ", ") + value;
    }
    return true;
}

// --- BodyFramer -------------------------------------------------------------------------------

BodyFramer::BodyFramer(Framing framing, qint64 length)
    : m_framing(framing)
{
    // A length of zero or less is finished before any byte arrives. A chunked body opens with a
    // size line, so m_remaining gets its value from parseSize().
    switch (framing) {
    case Framing::none:
        m_state = State::done;
        break;
    case Framing::length:
        m_remaining = length;
        m_state = length > 0 ? State::data : State::done;
        break;
    case Framing::chunked:
        m_state = State::size;
        break;
    case Framing::untilClose:
        m_state = State::data;
        break;
    }
}

BodyFramer::Status BodyFramer::fail(QString message)
{
    m_state = State::failed;
    m_error = std::move(message);
    return Status::error;
}

// On false `pos` has not moved, so a line that is merely incomplete is read again from its start
// with more input; `tooLong` tells that case from a line over the limit.
bool BodyFramer::takeLine(const QByteArray& in, qsizetype& pos, QByteArray& line, bool& tooLong)
{
    const qsizetype end = in.indexOf('\n', pos);
    if (end < 0 || end - pos > maxLineBytes) {
        tooLong = end - pos > maxLineBytes || (end < 0 && in.size() - pos > maxLineBytes);
        return false;
    }
    line = withoutCr(in.mid(pos, end - pos));
    pos = end + 1;
    return true;
}

// For `1a;x=y` the digits give 1 * 16 + 10 = 26, the extension after the semicolon is ignored, and
// 26 data bytes are expected next. Size 0 is the last chunk and leads to the trailers.
bool BodyFramer::parseSize(const QByteArray& line)
{
    qsizetype i = 0;
    quint64 size = 0;
    constexpr quint64 largest = quint64(std::numeric_limits<qint64>::max());
    for (; i < line.size() && hexValue(line[i]) >= 0; ++i) {
        // Checked before the shift: a size of at most 2^59 - 1, times 16 plus 15, is at most 2^63
        // - 1, the largest value m_remaining can hold.
        if (size > (largest >> 4))
            return false;
        size = (size << 4) | quint64(hexValue(line[i]));
    }
    if (i == 0)
        return false;
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t'))
        ++i;
    if (i < line.size() && line[i] != ';')
        return false;
    m_remaining = qint64(size);
    m_state = size == 0 ? State::trailer : State::data;
    return true;
}

BodyFramer::Status BodyFramer::decode(QByteArray& in, QByteArray& out, qint64 max)
{
    // Works through `in` by position and drops what it took once at the end: removing each
    // piece from the front would copy the rest of a large buffer again and again.
    qsizetype pos = 0;
    const Status status = decodeFrom(in, pos, out, max);
    if (pos >= in.size())
        in.clear();
    else if (pos > 0)
        in.remove(0, pos);
    return status;
}

// A chunked body steps through size, data and dataEnd in turn until a zero size leads to the
// trailers. The state lives in members, so input may be cut at any byte. `more` means either that
// input ran out or that `max` was reached, in which case `in` can still hold bytes.
BodyFramer::Status BodyFramer::decodeFrom(const QByteArray& in, qsizetype& pos, QByteArray& out, qint64 max)
{
    qint64 produced = 0;
    for (;;) {
        switch (m_state) {
        case State::done:
            return Status::done;
        case State::failed:
            return Status::error;
        case State::data: {
            const bool untilClose = m_framing == Framing::untilClose;
            const qint64 left = in.size() - pos;
            qint64 take = untilClose ? left : std::min<qint64>(m_remaining, left);
            // With `max` 10 and two 6-byte chunks, this call yields 6 and then 4 bytes and leaves
            // 2 in m_remaining for the next.
            if (max >= 0)
                take = std::min(take, max - produced);
            if (take > 0) {
                // Assigning shares Qt's buffer instead of copying it; decode() then clears `in`.
                if (pos == 0 && take == in.size() && out.isEmpty())
                    out = in;
                else
                    out.append(in.constData() + pos, qsizetype(take));
                pos += qsizetype(take);
                produced += take;
                if (!untilClose)
                    m_remaining -= take;
            }
            if (untilClose || m_remaining > 0)
                return Status::more;
            m_state = m_framing == Framing::length ? State::done : State::dataEnd;
            continue;
        }
        case State::dataEnd: {
            const qsizetype left = in.size() - pos;
            // A bare LF is accepted too, and a lone CR is not judged until its next byte comes.
            if (left >= 2 && in[pos] == '\r' && in[pos + 1] == '\n')
                pos += 2;
            else if (left >= 1 && in[pos] == '\n')
                pos += 1;
            else if (left == 0 || (left == 1 && in[pos] == '\r'))
                return Status::more;
            else
                return fail(QStringLiteral("a chunk is longer than its announced size"));
            m_state = State::size;
            continue;
        }
        case State::size: {
            QByteArray line;
            bool tooLong = false;
            if (!takeLine(in, pos, line, tooLong))
                return tooLong ? fail(QStringLiteral("a chunk size line is too long")) : Status::more;
            if (!parseSize(line))
                return fail(QStringLiteral("a chunk size is not a hexadecimal number"));
            continue;
        }
        case State::trailer: {
            QByteArray line;
            bool tooLong = false;
            if (!takeLine(in, pos, line, tooLong))
                return tooLong ? fail(QStringLiteral("a trailer line is too long")) : Status::more;
            // Trailer lines are not stored, only counted, with 2 added for the line end.
            m_trailerBytes += line.size() + 2;
            if (m_trailerBytes > maxTrailerBytes)
                return fail(QStringLiteral("the trailers are over %1 bytes").arg(maxTrailerBytes));
            if (line.isEmpty())
                m_state = State::done;
            continue;
        }
        }
    }
}

// Tells the framer that the connection has closed. That ends an untilClose body properly; a length
// body with bytes missing, or a chunked one whose closing blank line never came, is an error.
BodyFramer::Status BodyFramer::finish()
{
    if (m_state == State::done || (m_state == State::data && m_framing == Framing::untilClose)) {
        m_state = State::done;
        return Status::done;
    }
    if (m_state == State::failed)
        return Status::error;
    return fail(QStringLiteral("the connection closed before the body ended"));
}

} // namespace ostrel::detail
