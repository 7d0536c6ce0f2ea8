// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "http/gzip_inflater.h"
#include "support/fake_http_server.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace ostrel;

namespace {

QByteArray text(qsizetype size)
{
    QByteArray out;
    for (qsizetype i = 0; out.size() < size; ++i)
        out += "line " + QByteArray::number(i) + " of the guide\n";
    out.truncate(size);
    return out;
}

// Feeds `input` in pieces of `step` bytes.
QByteArray inflateInPieces(GzipInflater& inflater, const QByteArray& input, qsizetype step)
{
    QByteArray out;
    for (qsizetype at = 0; at < input.size(); at += step)
        EXPECT_EQ(inflater.inflate(QByteArrayView(input).sliced(at, std::min(step, input.size() - at)), out),
                  GzipInflater::Result::ok);
    return out;
}

} // namespace

TEST(GzipInflater, InflatesGzipZlibAndRawDeflateFedInAnyPieces)
{
    const QByteArray original = text(200'000);
    const QByteArray gz = test::gzipBytes(original);
    const QByteArray zlib = qCompress(original).mid(4); // qCompress prefixes a 4-byte size
    const QByteArray raw = zlib.mid(2, zlib.size() - 6); // no zlib header and checksum

    struct Case {
        const char* name;
        QByteArray input;
        GzipInflater::Format format;
    };
    const Case cases[] = {
        {"gzip auto", gz, GzipInflater::Format::automatic},   {"gzip", gz, GzipInflater::Format::gzip},
        {"zlib auto", zlib, GzipInflater::Format::automatic}, {"zlib", zlib, GzipInflater::Format::zlib},
        {"raw auto", raw, GzipInflater::Format::automatic},   {"raw", raw, GzipInflater::Format::raw},
    };
    for (const Case& c : cases) {
        for (qsizetype step : {qsizetype(1), qsizetype(7), qsizetype(4096), c.input.size()}) {
            SCOPED_TRACE(std::string(c.name) + " step " + std::to_string(step));
            GzipInflater inflater(c.format);
            EXPECT_EQ(inflateInPieces(inflater, c.input, step), original);
            EXPECT_TRUE(inflater.isComplete());
            EXPECT_EQ(inflater.totalOut(), original.size());
        }
    }
}

TEST(GzipInflater, ReadsConcatenatedGzipMembers)
{
    // `cat a.gz b.gz` is a valid gzip file.
    const QByteArray joined = test::gzipBytes("first part, ") + test::gzipBytes("second part");
    EXPECT_EQ(GzipInflater::inflateAll(joined), "first part, second part");
    for (qsizetype step : {1, 2, 3, 5}) {
        GzipInflater inflater(GzipInflater::Format::gzip);
        EXPECT_EQ(inflateInPieces(inflater, joined, step), "first part, second part") << step;
        EXPECT_TRUE(inflater.isComplete());
    }
}

TEST(GzipInflater, JunkAfterTheLastStreamIsIgnoredWhereverThePiecesEnd)
{
    // The bytes after the junk were read as another member when a network chunk began with them.
    const QByteArray raw = qCompress(QByteArray("first")).mid(6).chopped(4);
    struct Case {
        const char* name;
        QByteArray input;
        GzipInflater::Format format;
    };
    const Case cases[] = {
        {"gzip, junk, gzip", test::gzipBytes("first") + "junk" + test::gzipBytes("second"), GzipInflater::Format::gzip},
        {"raw deflate, junk, gzip", raw + "\x02" + test::gzipBytes("second"), GzipInflater::Format::automatic},
    };
    for (const Case& c : cases) {
        for (qsizetype at = 0; at <= c.input.size(); ++at) {
            SCOPED_TRACE(std::string(c.name) + " cut at " + std::to_string(at));
            GzipInflater inflater(c.format);
            QByteArray out;
            EXPECT_EQ(inflater.inflate(QByteArrayView(c.input).first(at), out), GzipInflater::Result::ok);
            EXPECT_EQ(inflater.inflate(QByteArrayView(c.input).sliced(at), out), GzipInflater::Result::ok);
            EXPECT_EQ(out, "first");
            EXPECT_TRUE(inflater.isComplete());
        }
    }
}

TEST(GzipInflater, BudgetStopsABomb)
{
    const QByteArray bomb = test::gzipBytes(QByteArray(50'000'000, '\0'));
    ASSERT_LT(bomb.size(), 1'000'000);
    GzipInflater inflater;
    QByteArray out;
    EXPECT_EQ(inflater.inflate(bomb, out, 1'000'000), GzipInflater::Result::tooLarge);
    EXPECT_LE(out.size(), 1'000'000);
    EXPECT_EQ(inflater.inflate("more", out), GzipInflater::Result::corrupt); // spent
    EXPECT_THROW(GzipInflater::inflateAll(bomb, 1'000'000), std::runtime_error);
}

TEST(GzipInflater, CorruptAndCutInputIsReported)
{
    const QByteArray gz = test::gzipBytes(text(50'000));
    QByteArray damaged = gz;
    for (qsizetype i = 20; i < 200; ++i)
        damaged[i] = char(0xff);
    EXPECT_THROW(GzipInflater::inflateAll(damaged), std::runtime_error);
    EXPECT_THROW(GzipInflater::inflateAll(gz.left(gz.size() / 2)), std::runtime_error);
    EXPECT_THROW(GzipInflater::inflateAll("plainly not compressed"), std::runtime_error);

    GzipInflater inflater;
    QByteArray out;
    EXPECT_EQ(inflater.inflate(gz.left(gz.size() - 4), out), GzipInflater::Result::ok);
    EXPECT_TRUE(inflater.hasPartialStream());
    EXPECT_FALSE(inflater.isComplete());
}

TEST(GzipInflater, RecognisesGzipMagic)
{
    EXPECT_TRUE(GzipInflater::looksGzip(test::gzipBytes("x")));
    EXPECT_FALSE(GzipInflater::looksGzip("<?xml"));
    EXPECT_FALSE(GzipInflater::looksGzip("\x1f"));
}
