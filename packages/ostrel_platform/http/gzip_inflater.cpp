// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "http/gzip_inflater.h"

#include <zlib.h>

#include <stdexcept>

namespace ostrel {

struct GzipInflater::Impl {
    Format format;
    z_stream stream{};
    bool initialised = false;
    bool spent = false;
    bool midStream = false; // input consumed since the last Z_STREAM_END
    bool triedRaw = false;
    QByteArray replay; // the first bytes, kept while the automatic format is still open
    bool ended = false; // the current stream reached its end
    bool endedOnce = false;
    // Bytes after a complete stream opened no gzip member: everything after them is ignored,
    // whatever pieces they come in.
    bool trailing = false;
    QByteArray heldByte;
    qint64 totalOut = 0;

    int windowBits() const
    {
        switch (format) {
        case Format::automatic:
            return 15 + 32;
        case Format::gzip:
            return 15 + 16;
        case Format::zlib:
            return 15;
        case Format::raw:
            return -15;
        }
        return 15 + 32;
    }

    bool init(int bits)
    {
        if (initialised)
            inflateEnd(&stream);
        stream = z_stream{};
        initialised = inflateInit2(&stream, bits) == Z_OK;
        return initialised;
    }

    ~Impl()
    {
        if (initialised)
            inflateEnd(&stream);
    }
};

GzipInflater::GzipInflater(Format format)
    : m_impl(std::make_unique<Impl>())
{
    m_impl->format = format;
    m_impl->init(m_impl->windowBits());
}

GzipInflater::~GzipInflater() = default;

bool GzipInflater::looksGzip(QByteArrayView bytes)
{
    return bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0x1f &&
           static_cast<unsigned char>(bytes[1]) == 0x8b;
}

GzipInflater::Result GzipInflater::inflate(QByteArrayView piece, QByteArray& output, qint64 outputBudget)
{
    Impl& d = *m_impl;
    if (d.spent || !d.initialised)
        return Result::corrupt;
    if (d.trailing)
        return Result::ok;
    // A lone 0x1f kept from the last call may open the next gzip member.
    QByteArray joined;
    QByteArrayView input = piece;
    if (!d.heldByte.isEmpty()) {
        joined = d.heldByte + piece.toByteArray();
        d.heldByte.clear();
        input = joined;
    }
    QByteArrayView original = input;
    qint64 produced = 0;
    char buffer[64 * 1024];
    while (!input.isEmpty()) {
        if (d.ended) {
            // After a complete stream only another gzip member is read; trailing junk is ignored.
            if (input.size() == 1 && static_cast<unsigned char>(input[0]) == 0x1f) {
                d.heldByte = input.toByteArray();
                break;
            }
            if (!looksGzip(input) || inflateReset(&d.stream) != Z_OK) {
                d.trailing = true;
                break;
            }
            d.ended = false;
        }
        d.stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(input.data()));
        d.stream.avail_in = uInt(std::min<qsizetype>(input.size(), 1 << 30));
        d.stream.next_out = reinterpret_cast<Bytef*>(buffer);
        d.stream.avail_out = sizeof buffer;
        const uInt inBefore = d.stream.avail_in;
        const int rc = ::inflate(&d.stream, Z_NO_FLUSH);
        const qsizetype used = qsizetype(inBefore - d.stream.avail_in);
        const qsizetype made = qsizetype(sizeof buffer - d.stream.avail_out);
        if (used > 0)
            d.midStream = true;

        if (rc == Z_DATA_ERROR && d.format == Format::automatic && d.totalOut == 0 && made == 0 && !d.triedRaw) {
            // "deflate" sent without its zlib header: start over as raw deflate, replaying the
            // bytes fed so far.
            d.triedRaw = true;
            d.format = Format::raw;
            if (!d.init(-15)) {
                d.spent = true;
                return Result::corrupt;
            }
            joined = d.replay + original.toByteArray();
            d.replay.clear();
            input = joined;
            original = input;
            continue;
        }
        if (rc != Z_OK && rc != Z_STREAM_END) {
            d.spent = true;
            return Result::corrupt;
        }
        if (made > 0) {
            if (outputBudget >= 0 && produced + made > outputBudget) {
                // Hand out what fits, then stop.
                const qsizetype fits = qsizetype(outputBudget - produced);
                output.append(buffer, fits);
                d.totalOut += fits;
                d.spent = true;
                return Result::tooLarge;
            }
            produced += made;
            d.totalOut += made;
            output.append(buffer, made);
        }
        input = input.sliced(used);
        if (rc == Z_STREAM_END) {
            d.midStream = false;
            d.ended = true;
            d.endedOnce = true;
        } else if (used == 0 && made == 0) {
            break;
        }
    }
    // Until the first output the automatic format may still turn out to be raw deflate.
    if (d.format == Format::automatic && !d.triedRaw && d.totalOut == 0 && d.replay.size() < 64)
        d.replay += original.toByteArray();
    return Result::ok;
}

bool GzipInflater::isComplete() const { return !m_impl->spent && !m_impl->midStream && m_impl->endedOnce; }

bool GzipInflater::hasPartialStream() const { return m_impl->midStream; }

qint64 GzipInflater::totalOut() const { return m_impl->totalOut; }

QByteArray GzipInflater::inflateAll(QByteArrayView input, qint64 outputLimit, Format format)
{
    GzipInflater inflater(format);
    QByteArray out;
    switch (inflater.inflate(input, out, outputLimit)) {
    case Result::ok:
        break;
    case Result::tooLarge:
        throw std::runtime_error("inflated data is larger than allowed");
    case Result::corrupt:
        throw std::runtime_error("compressed data is corrupt");
    }
    if (!inflater.isComplete())
        throw std::runtime_error("compressed data ends early");
    return out;
}

} // namespace ostrel
