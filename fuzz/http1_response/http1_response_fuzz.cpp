// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

// The HTTP/1.1 client's response readers over any bytes: the head (informational heads
// skipped), each body framing and the inflater after it must read the same whole and in the
// pieces a connection hands over, and never give more than the bounds they were given.

#include "fuzz_input.h"
#include "http/gzip_inflater.h"
#include "http/http1_framing.h"

#include <optional>

namespace {

using namespace ostrel;
using detail::BodyFramer;
using detail::ResponseHeadReader;

struct HeadRead {
    ResponseHeadReader::Status status = ResponseHeadReader::Status::more;
    int code = 0;
    QByteArray reason;
    HttpHeaders headers;
    QByteArray rest; // the bytes after the head

    bool operator==(const HeadRead&) const = default;
};

HeadRead readHead(const std::vector<std::string_view>& pieces)
{
    HeadRead read;
    ResponseHeadReader reader;
    QByteArray in;
    std::size_t next = 0;
    for (;;) {
        read.status = reader.read(in);
        if (read.status == ResponseHeadReader::Status::done && reader.status() >= 100 && reader.status() < 200 &&
            reader.status() != 101) {
            reader.next();
            continue;
        }
        if (read.status != ResponseHeadReader::Status::more || next == pieces.size())
            break;
        in.append(pieces[next].data(), qsizetype(pieces[next].size()));
        ++next;
    }
    if (read.status == ResponseHeadReader::Status::done) {
        read.code = reader.status();
        read.reason = reader.reason();
        read.headers = reader.headers();
        for (; next < pieces.size(); ++next)
            in.append(pieces[next].data(), qsizetype(pieces[next].size()));
        read.rest = in;
    }
    return read;
}

struct BodyRead {
    BodyFramer::Status status = BodyFramer::Status::more;
    QByteArray body;
    QByteArray left; // bytes after the body's end

    bool operator==(const BodyRead&) const = default;
};

// As the client reads: each piece appended to what is waiting, then taken in steps of at most
// `max` payload bytes while the framer moves.
BodyRead readBody(BodyFramer framer, const std::vector<std::string_view>& pieces, qint64 max)
{
    BodyRead read;
    QByteArray in;
    const auto drain = [&] {
        for (;;) {
            const qsizetype waiting = in.size();
            read.status = framer.decode(in, read.body, max);
            if (read.status != BodyFramer::Status::more || in.size() == waiting)
                return;
        }
    };
    std::size_t next = 0;
    while (next < pieces.size() && read.status == BodyFramer::Status::more) {
        in.append(pieces[next].data(), qsizetype(pieces[next].size()));
        ++next;
        drain();
    }
    if (read.status == BodyFramer::Status::more && in.isEmpty())
        read.status = framer.finish();
    for (; next < pieces.size(); ++next)
        in.append(pieces[next].data(), qsizetype(pieces[next].size()));
    read.left = in;
    return read;
}

struct Inflated {
    GzipInflater::Result result = GzipInflater::Result::ok;
    QByteArray out;
    bool complete = false;
};

// What comes out before corrupt data is left unsaid: callers drop it with the error.
bool sameInflation(const Inflated& a, const Inflated& b)
{
    if (a.result != b.result)
        return false;
    return a.result == GzipInflater::Result::corrupt || (a.out == b.out && a.complete == b.complete);
}

Inflated inflate(GzipInflater::Format format, const std::vector<std::string_view>& pieces, qint64 budget)
{
    Inflated inflated;
    GzipInflater inflater(format);
    for (const std::string_view piece : pieces) {
        const qsizetype before = inflated.out.size();
        inflated.result = inflater.inflate(QByteArrayView(piece.data(), qsizetype(piece.size())), inflated.out,
                                           budget - inflated.out.size());
        if (inflated.out.size() > budget)
            fuzz::violated("the inflater went past its budget");
        if (inflated.out.size() - before > budget)
            fuzz::violated("one inflate went past its budget");
        if (inflated.result != GzipInflater::Result::ok)
            break;
    }
    inflated.complete = inflater.isComplete();
    return inflated;
}

std::optional<qint64> contentLength(const HttpHeaders& headers)
{
    for (const auto& [name, value] : headers) {
        if (name.compare("content-length", Qt::CaseInsensitive) == 0) {
            bool ok = false;
            const qint64 length = value.trimmed().toLongLong(&ok);
            if (ok && length >= 0)
                return length;
        }
    }
    return std::nullopt;
}

void checkBodies(const HeadRead& head, std::string_view input)
{
    const std::string_view restView(head.rest.constData(), std::size_t(head.rest.size()));
    const std::vector<std::string_view> wholeRest{restView};
    const std::vector<std::string_view> pieces = fuzz::chunksOf(restView);
    std::vector<BodyFramer> framers{BodyFramer(BodyFramer::Framing::chunked),
                                    BodyFramer(BodyFramer::Framing::untilClose)};
    if (const std::optional<qint64> length = contentLength(head.headers))
        framers.emplace_back(BodyFramer::Framing::length, *length);
    // A bound from the input, so that reads stopped at the bound are met too.
    const qint64 step = input.empty() ? 0 : qint64(std::uint8_t(input.back()) % 17);
    const qint64 max = step == 0 ? -1 : step;
    for (const BodyFramer& framer : framers) {
        const BodyRead whole = readBody(framer, wholeRest, -1);
        if (readBody(framer, pieces, max) != whole)
            fuzz::violated("the body reads differently in pieces");
        if (whole.body.size() > head.rest.size())
            fuzz::violated("the body is longer than the bytes it came in");

        const std::string_view body(whole.body.constData(), std::size_t(whole.body.size()));
        for (const auto format : {GzipInflater::Format::automatic, GzipInflater::Format::gzip}) {
            const Inflated once = inflate(format, {body}, 1 << 20);
            if (!sameInflation(inflate(format, fuzz::chunksOf(body), 1 << 20), once))
                fuzz::violated("the body inflates differently in pieces");
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const HeadRead whole = readHead({input});
    if (readHead(fuzz::chunksOf(input)) != whole)
        fuzz::violated("the head reads differently in pieces");
    if (whole.status == ResponseHeadReader::Status::done)
        checkBodies(whole, input);
    // The framings over bytes that are not behind a head, as after a reused connection.
    HeadRead bare;
    bare.rest = QByteArray(input.data(), qsizetype(size));
    checkBodies(bare, input);
    return 0;
}
