// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

// The image cache against a local image server: decoding at size, memory and disk hits,
// shared and bounded downloads, failures.

#include "image_cache/image_cache.h"

#include "clock/fake_clock.h"
#include "http/http_exception.h"
#include "support/fake_http_server.h"
#include "support/temp_dir.h"
#include "support/wait_for.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QImage>

namespace ostrel {
namespace {

using namespace std::chrono_literals;
using test::FakeResponse;

QByteArray png(int width, int height, QColor color = Qt::red)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

class ImageCacheTest : public ::testing::Test {
protected:
    ImageCacheTest()
    {
        server.route("GET", "/poster.png", FakeResponse::text(png(400, 600)).withContentType("image/png"));
        server.route("GET", "/text", FakeResponse::text("not an image"));
    }
    ImageRequest request(const QString& path, int width = 0, int height = 0) const
    {
        ImageRequest r;
        r.url = server.url(path);
        r.decodeWidth = width;
        r.decodeHeight = height;
        return r;
    }

    test::FakeHttpServer server;
    test::TempDir folder;
    HttpClient http;
};

TEST_F(ImageCacheTest, DecodesAtSizeAndAnswersFromMemoryThenFromDisk)
{
    ImageCache cache(http, folder.path());
    const QImage first = test::waitFor(cache.load(request("/poster.png", 200)));
    EXPECT_EQ(first.size(), QSize(200, 300));
    EXPECT_EQ(server.requestCount("/poster.png"), 1);

    // The same size again: memory.
    EXPECT_EQ(test::waitFor(cache.load(request("/poster.png", 200))).size(), QSize(200, 300));
    EXPECT_FALSE(cache.cached(request("/poster.png", 200)).isNull());
    // Another size: decoded again from the stored bytes, still one download.
    EXPECT_EQ(test::waitFor(cache.load(request("/poster.png", 0, 150))).size(), QSize(100, 150));
    // A new cache over the same folder (next run) reads the disk store.
    ImageCache later(http, folder.path());
    EXPECT_EQ(test::waitFor(later.load(request("/poster.png"))).size(), QSize(400, 600));
    EXPECT_EQ(server.requestCount("/poster.png"), 1);
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files).size(), 1);
}

// The disk store keeps its newest entries up to its count, those of an earlier run among them,
// and drops the oldest written first.
TEST_F(ImageCacheTest, TheDiskKeepsTheNewestEntriesWithinItsCountAcrossRuns)
{
    for (const char* path : {"/a.png", "/b.png", "/c.png", "/d.png"})
        server.route("GET", path, FakeResponse::text(png(20, 30)).withContentType("image/png"));
    ImageCacheLimits limits;
    limits.diskObjects = 3;
    {
        ImageCache cache(http, folder.path(), limits);
        test::waitFor(cache.load(request("/a.png")));
        test::waitFor(cache.load(request("/b.png")));
    }
    // An earlier run's entries, an hour apart, as the disk found them.
    for (const auto& [path, hoursAgo] : {std::pair{"/a.png", 2}, std::pair{"/b.png", 1}}) {
        QFile entry(folder.path() + u'/' +
                    QString::fromLatin1(
                        QCryptographicHash::hash(request(path).key().toUtf8(), QCryptographicHash::Sha256).toHex()));
        ASSERT_TRUE(entry.open(QIODevice::ReadWrite));
        ASSERT_TRUE(entry.setFileTime(QDateTime::currentDateTime().addSecs(-3600 * hoursAgo),
                                      QFileDevice::FileModificationTime));
    }
    ImageCache cache(http, folder.path(), limits);
    test::waitFor(cache.load(request("/c.png")));
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files).size(), 3);
    test::waitFor(cache.load(request("/d.png")));
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files).size(), 3);

    // A cache that remembers nothing in memory: what the disk still holds is not fetched again,
    // the oldest is.
    ImageCache later(http, folder.path(), limits);
    for (const char* path : {"/b.png", "/c.png", "/d.png", "/a.png"})
        test::waitFor(later.load(request(path)));
    EXPECT_EQ(server.requestCount("/a.png"), 2);
    EXPECT_EQ(server.requestCount("/b.png"), 1);
    EXPECT_EQ(server.requestCount("/c.png"), 1);
    EXPECT_EQ(server.requestCount("/d.png"), 1);
}

TEST_F(ImageCacheTest, StaleDiskEntriesAreFetchedAgain)
{
    FakeClock clock;
    ImageCache cache(http, folder.path(), {}, clock);
    test::waitFor(cache.load(request("/poster.png")));
    clock.set(Micros(QDateTime::currentMSecsSinceEpoch() * 1000) + std::chrono::hours(24 * 61));
    ImageCache later(http, folder.path(), {}, clock);
    test::waitFor(later.load(request("/poster.png")));
    EXPECT_EQ(server.requestCount("/poster.png"), 2);
}

TEST_F(ImageCacheTest, OneDownloadPerImageAndABoundedNumberAtOnce)
{
    EXPECT_EQ(ImageCacheLimits{}.concurrentDownloads, 10);
    server.setFallback([](const test::RecordedRequest&) {
        return FakeResponse::text(png(8, 8)).withContentType("image/png").withHeadGate("hold");
    });
    // Below the toolkit's own six connections per host, so the server sees the bound.
    ImageCacheLimits limits;
    limits.concurrentDownloads = 3;
    ImageCache cache(http, QString(), limits);
    std::vector<QCoro::Task<QImage>> tasks;
    // Two asks for one image, then five others.
    tasks.push_back(cache.load(request("/shared")));
    tasks.push_back(cache.load(request("/shared")));
    for (int i = 0; i < 5; ++i)
        tasks.push_back(cache.load(request(QStringLiteral("/image-%1").arg(i))));
    ASSERT_TRUE(server.waitForHeld("hold", 3));
    EXPECT_EQ(cache.downloadsRunning(), 3);
    EXPECT_EQ(server.heldAt("hold"), 3);
    server.release("hold");
    for (size_t i = 0; i < tasks.size(); ++i) {
        try {
            EXPECT_EQ(test::waitFor(std::move(tasks[i])).size(), QSize(8, 8)) << i;
        } catch (const std::exception& e) {
            ADD_FAILURE() << i << " " << e.what();
        }
    }
    EXPECT_EQ(server.requestCount("/shared"), 1);
    EXPECT_EQ(cache.downloadsStarted(), 6);
    EXPECT_EQ(cache.downloadsRunning(), 0);
}

TEST_F(ImageCacheTest, FailuresAreErrorsAndNothingIsStored)
{
    ImageCache cache(http, folder.path());
    EXPECT_THROW(test::waitFor(cache.load(request("/missing.png"))), HttpException);
    EXPECT_THROW(test::waitFor(cache.load(request("/text"))), ImageCacheError);
    ImageRequest local;
    local.url = QUrl::fromLocalFile(folder.file("x.png"));
    EXPECT_THROW(test::waitFor(cache.load(local)), HttpException);
    EXPECT_EQ(cache.memoryCount(), 0);
}

TEST_F(ImageCacheTest, OnlyBodiesThatDecodeAreKeptSoTheImageIsFetchedOnceItIsServed)
{
    // A proxy's page, or a busy server's, with status 200.
    const QByteArray page = "<html><body>Please wait</body></html>";
    server.route("GET", "/flaky.png", FakeResponse::text(page).withContentType("text/html"));
    ImageCache cache(http, folder.path());
    EXPECT_THROW(test::waitFor(cache.load(request("/flaky.png"))), ImageCacheError);
    EXPECT_TRUE(QDir(folder.path()).entryList(QDir::Files).isEmpty());

    server.route("GET", "/flaky.png", FakeResponse::text(png(40, 60)).withContentType("image/png"));
    EXPECT_EQ(test::waitFor(cache.load(request("/flaky.png"))).size(), QSize(40, 60));
    EXPECT_EQ(server.requestCount("/flaky.png"), 2);
    ImageCache later(http, folder.path());
    EXPECT_EQ(test::waitFor(later.load(request("/flaky.png"))).size(), QSize(40, 60));
    EXPECT_EQ(server.requestCount("/flaky.png"), 2);

    // A page an older build kept as the poster's entry is fetched again and replaced.
    const QByteArray name =
        QCryptographicHash::hash(request("/poster.png").key().toUtf8(), QCryptographicHash::Sha256).toHex();
    const QString entry = folder.write(QString::fromLatin1(name), page);
    EXPECT_EQ(test::waitFor(later.load(request("/poster.png", 200))).size(), QSize(200, 300));
    EXPECT_EQ(server.requestCount("/poster.png"), 1);
    QFile kept(entry);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), png(400, 600));
}

TEST_F(ImageCacheTest, MemoryKeepsTheMostRecentWithinItsCountAndBytes)
{
    for (int i = 0; i < 4; ++i)
        server.route("GET", QStringLiteral("/i%1").arg(i),
                     FakeResponse::text(png(10, 10)).withContentType("image/png"));
    server.route("GET", "/huge", FakeResponse::text(png(200, 200)).withContentType("image/png"));
    ImageCacheLimits limits;
    limits.memoryImages = 3;
    limits.memoryBytes = 10 * 10 * 4 * 3;
    ImageCache cache(http, QString(), limits);
    for (int i = 0; i < 3; ++i)
        test::waitFor(cache.load(request(QStringLiteral("/i%1").arg(i))));
    cache.cached(request("/i0")); // used again: now the newest
    test::waitFor(cache.load(request("/i3")));
    EXPECT_EQ(cache.memoryCount(), 3);
    EXPECT_FALSE(cache.cached(request("/i0")).isNull());
    EXPECT_TRUE(cache.cached(request("/i1")).isNull());
    // One image above the whole byte budget stays, alone.
    test::waitFor(cache.load(request("/huge")));
    EXPECT_EQ(cache.memoryCount(), 1);
    EXPECT_FALSE(cache.cached(request("/huge")).isNull());
}

} // namespace
} // namespace ostrel
