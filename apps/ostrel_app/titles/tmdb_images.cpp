// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "titles/tmdb_images.h"

#include "core/service_address.h"
#include "image_cache/image_cache.h"

#include <QRegularExpression>

namespace ostrel {

namespace {

// Brings picture addresses to one form on the configured host and warms the image cache with them.
// rewriteTmdbImageUrl, imageRequestHeaders and precacheImage all take the host from tmdbImageBase,
// so they agree on what counts as a picture address. The widths must stay ascending, because the
// rewrite takes the first one that is large enough.
constexpr int kFittingWidths[] = {500, 780, 1280};

// The scheme is not compared, so an http address of the host is moved to the base's scheme. Ports
// are compared as written: an explicit 443 does not equal an unset one.
bool isImageHost(const QUrl& url, const QUrl& base)
{
    return url.host().compare(base.host(), Qt::CaseInsensitive) == 0 && url.port(-1) == base.port(-1);
}

bool isWebHost(const QUrl& url)
{
    const QString host = url.host().toLower();
    return host == u"themoviedb.org" || host == u"www.themoviedb.org";
}

} // namespace

QString tmdbImageBase()
{
    // Read again when the variable changes, so that tests can point each fixture at its own
    // server; each thread keeps its own copy.
    thread_local QByteArray seen;
    thread_local QString base;
    const QByteArray value = qgetenv("OSTREL_IMAGE_BASE");
    // The empty check covers a thread's first call, when an unset variable equals the still empty
    // `seen`.
    if (base.isEmpty() || value != seen) {
        seen = value;
        base = serviceAddressFromEnvironment("OSTREL_IMAGE_BASE").value_or(QStringLiteral("https://image.tmdb.org"));
    }
    return base;
}

QUrl rewriteTmdbImageUrl(const QUrl& url, std::optional<double> targetWidth)
{
    if (url.scheme() != u"http" && url.scheme() != u"https")
        return url;
    const QUrl base(tmdbImageBase());
    if (!isImageHost(url, base) && !isWebHost(url))
        return url;
    // Matched on the encoded path, so the captured file part can be put into the new address
    // unchanged. Repeated slashes are swallowed: "/t/p/original//a.jpg" gives "original" and
    // "a.jpg". A query or fragment is not carried over.
    static const QRegularExpression shape(QStringLiteral("^/t/p/([^/]+)/+(.+)$"));
    const QRegularExpressionMatch match = shape.match(url.path(QUrl::FullyEncoded));
    if (!match.hasMatch())
        return url;
    QString size = match.captured(1);
    if (size == u"original" && targetWidth && *targetWidth > 0) {
        // A target of 600 gives w780; above 1280 no width fits and the size stays "original".
        for (const int width : kFittingWidths) {
            if (width >= *targetWidth) {
                size = QStringLiteral("w%1").arg(width);
                break;
            }
        }
    }
    return QUrl(tmdbImageBase() + QStringLiteral("/t/p/") + size + QLatin1Char('/') + match.captured(2),
                QUrl::StrictMode);
}

HttpHeaders imageRequestHeaders(const QUrl& url)
{
    // The added slash ends the host part, so a longer host name that begins with the same text
    // does not match.
    if (!url.toString(QUrl::FullyEncoded).startsWith(tmdbImageBase() + QLatin1Char('/')))
        return {};
    return {{QByteArrayLiteral("Accept"), QByteArrayLiteral("image/webp,image/*;q=0.8")}};
}

QCoro::Task<void> precacheImage(ImageCache* cache, QUrl url)
{
    if (!cache || url.isEmpty())
        co_return;
    // No target width is given, so an original stays one and is caught by the next test.
    const QUrl address = rewriteTmdbImageUrl(url);
    if (address.toString(QUrl::FullyEncoded).startsWith(tmdbImageBase() + QStringLiteral("/t/p/original/")))
        co_return;
    ImageRequest request;
    request.url = address;
    request.headers = imageRequestHeaders(address);
    try {
        QCoro::Task<QImage> loading = cache->load(std::move(request));
        co_await std::move(loading);
    } catch (const std::exception&) {
    }
}

} // namespace ostrel
