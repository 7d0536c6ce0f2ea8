// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

// Picture addresses of the metadata service: the canonical host, the size that fits, WebP asked
// for on that host only, and the warming of the image cache.

#include "titles/tmdb_images.h"

#include "image_cache/image_cache.h"
#include "support/fake_http_server.h"
#include "support/wait_for.h"

#include <QBuffer>
#include <QImage>

#include <gtest/gtest.h>

namespace ostrel {
namespace {

using test::FakeResponse;

// Each row pins one boundary of the choice of size. A width equal to an offered size keeps it (500
// gives w500, 1280 gives w1280), a width between two goes up to the larger (600 gives w780), and a
// width above w1280 (1281) leaves the original.
TEST(TmdbImages, AddressesTakeTheCanonicalHostAndTheSizeThatFits)
{
    struct Case {
        const char* address;
        // An absent width and a width of 0 both mean that no size is asked for, so the size part
        // of the address stays as it is.
        std::optional<double> width;
        const char* expected;
    };
    const Case cases[] = {
        {"https://image.tmdb.org/t/p/original/a.jpg", 600, "https://image.tmdb.org/t/p/w780/a.jpg"},
        {"https://image.tmdb.org/t/p/original/a.jpg", 500, "https://image.tmdb.org/t/p/w500/a.jpg"},
        {"https://image.tmdb.org/t/p/original/a.jpg", 1280, "https://image.tmdb.org/t/p/w1280/a.jpg"},
        {"https://image.tmdb.org/t/p/original/a.jpg", 1281, "https://image.tmdb.org/t/p/original/a.jpg"},
        {"https://image.tmdb.org/t/p/original/a.jpg", std::nullopt, "https://image.tmdb.org/t/p/original/a.jpg"},
        {"https://image.tmdb.org/t/p/original/a.jpg", 0, "https://image.tmdb.org/t/p/original/a.jpg"},
        // Only originals shrink; the web host's pictures move to the picture host.
        {"https://image.tmdb.org/t/p/w342/a.jpg", 100, "https://image.tmdb.org/t/p/w342/a.jpg"},
        {"https://www.themoviedb.org/t/p/w342/a.jpg", std::nullopt, "https://image.tmdb.org/t/p/w342/a.jpg"},
        {"http://themoviedb.org/t/p/w342//b/c.png", std::nullopt, "https://image.tmdb.org/t/p/w342/b/c.png"},
        // Anything else passes as it is.
        {"https://example.org/t/p/original/a.jpg", 600, "https://example.org/t/p/original/a.jpg"},
        {"https://image.tmdb.org/other/a.jpg", 600, "https://image.tmdb.org/other/a.jpg"},
        {"file:///t/p/original/a.jpg", 600, "file:///t/p/original/a.jpg"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        EXPECT_EQ(rewriteTmdbImageUrl(QUrl(QString::fromLatin1(c.address)), c.width).toString(),
                  QString::fromLatin1(c.expected));
    }
}

TEST(TmdbImages, WebPIsAskedForOnThePictureHostOnly)
{
    const HttpHeaders tmdb = imageRequestHeaders(QUrl(QStringLiteral("https://image.tmdb.org/t/p/w500/a.jpg")));
    // Stops the test here on an empty list, since the checks below call first(), which needs an
    // element.
    ASSERT_EQ(tmdb.size(), 1);
    EXPECT_EQ(tmdb.first().first, "Accept");
    // The q value ranks the other image types at 0.8, below WebP, which carries the default weight
    // of 1.
    EXPECT_EQ(tmdb.first().second, "image/webp,image/*;q=0.8");
    EXPECT_TRUE(imageRequestHeaders(QUrl(QStringLiteral("https://example.org/a.jpg"))).isEmpty());
    // This host begins with the picture host's name but belongs to another domain, so a comparison
    // by prefix would fail here.
    EXPECT_TRUE(imageRequestHeaders(QUrl(QStringLiteral("https://image.tmdb.org.example.org/a.jpg"))).isEmpty());
}

TEST(TmdbImages, PrecachingWarmsTheCacheButNeverAnOriginal)
{
    QImage image(40, 60, QImage::Format_ARGB32);
    image.fill(Qt::blue);
    QByteArray png;
    // The buffer writes into png through its pointer, which gives the server a real picture to
    // send without a file on disk. The save has to come before the route takes the bytes.
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    test::FakeHttpServer server;
    server.route("GET", "/poster.png", FakeResponse::text(png).withContentType("image/png"));
    server.route("GET", "/missing.png", FakeResponse::text("gone", 404));
    HttpClient http;
    ImageCache cache(http, QString());

    test::waitFor(precacheImage(&cache, server.url("/poster.png")));
    EXPECT_EQ(server.requestCount("/poster.png"), 1);
    // With just the address set, the request has to find the warmed picture. This ties the request
    // that precaching makes to the one a plain lookup makes.
    ImageRequest warmed;
    warmed.url = server.url("/poster.png");
    EXPECT_FALSE(cache.cached(warmed).isNull());

    // A failure says nothing; an original is not fetched at all.
    test::waitFor(precacheImage(&cache, server.url("/missing.png")));
    test::waitFor(precacheImage(&cache, QUrl(QStringLiteral("https://image.tmdb.org/t/p/original/a.jpg"))));
    // An empty address must also finish without an error and without a download.
    test::waitFor(precacheImage(&cache, QUrl()));
    // The two downloads are the poster and the missing picture, since a failed one counts too. The
    // original and the empty address must add nothing.
    EXPECT_EQ(cache.downloadsStarted(), 2);
}

} // namespace
} // namespace ostrel
