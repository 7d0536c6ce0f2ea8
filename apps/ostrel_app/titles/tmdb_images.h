// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

// The metadata service's picture addresses: one canonical form, the smallest size that fits a
// known width instead of the original, WebP asked for, and the warming of the app's image cache.

#include "http/http_exception.h"

#include <QCoroTask>
#include <QString>
#include <QUrl>

#include <optional>

namespace ostrel {

class ImageCache;

// Where the pictures come from: "https://image.tmdb.org" unless OSTREL_IMAGE_BASE names
// another origin (tools/account-server serves them for trying the app).
QString tmdbImageBase();

// An address of the picture host or the service's web host ("/t/p/<size>/<file>") on the
// picture host; "original" becomes the first of w500, w780, w1280 that is at least
// `targetWidth` wide. Any other address is given back as it is.
QUrl rewriteTmdbImageUrl(const QUrl& url, std::optional<double> targetWidth = std::nullopt);

// WebP first for the picture host's images; nothing for other hosts.
HttpHeaders imageRequestHeaders(const QUrl& url);

// Downloads the picture into the cache ahead of its use; originals are too large to warm.
// Failures are ignored.
QCoro::Task<void> precacheImage(ImageCache* cache, QUrl url);

} // namespace ostrel
