// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

// What the design layer keeps once per QML engine (the app has one): the theme state, the
// shared frame clock, the shimmer clock, the gradient raster cache and the wheel pass-through
// regions. Tests hand it their fake clock and scheduler before loading QML.

#include "clock/clock.h"
#include "http/http_exception.h"

#include <QObject>
#include <QPointer>

#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

class QQmlEngine;

namespace ostrel {

class DesignTheme;
class FrameClock;
class ShimmerClock;
class GradientLayerCache;
class WheelPassThroughRegistry;
class HttpClient;
class ImageCache;

class DesignContext : public QObject {
    Q_OBJECT

public:
    explicit DesignContext(QObject* parent = nullptr);
    ~DesignContext() override;

    // The engine's context, created on first use as a child of the engine; null without one.
    static DesignContext* of(QQmlEngine* engine);
    static DesignContext* of(const QObject* object);

    // Before any clock is used (tests); both must outlive the context.
    void useTime(const Clock& clock, Scheduler& scheduler);
    const Clock& clock() const { return *m_clock; }
    Scheduler& scheduler() { return *m_scheduler; }

    DesignTheme* theme();
    FrameClock& frameClock();
    ShimmerClock& shimmerClock();
    GradientLayerCache& gradientLayerCache();
    WheelPassThroughRegistry& wheelRegions();

    // Artwork loads through the app's image cache when it hands one over (it must outlive the
    // context); otherwise through one of our own over the per-user cache folder.
    void useImageCache(ImageCache& cache);
    ImageCache& appImageCache();
    // The metadata layer's rules for artwork addresses (sizes of the image host) and their
    // request headers; without them addresses are used as they are, with no extra header.
    using ArtworkAddressRule = std::function<QUrl(const QUrl& address, std::optional<int> targetWidth)>;
    using ArtworkHeaderRule = std::function<HttpHeaders(const QUrl& address)>;
    void setArtworkRules(ArtworkAddressRule address, ArtworkHeaderRule headers);
    QUrl resolveArtworkAddress(const QUrl& address, std::optional<int> targetWidth) const;
    HttpHeaders artworkHeaders(const QUrl& address) const;

private:
    const Clock* m_clock;
    Scheduler* m_scheduler;
    std::unique_ptr<QtScheduler> m_ownScheduler;
    DesignTheme* m_theme = nullptr;
    std::unique_ptr<FrameClock> m_frameClock;
    std::unique_ptr<ShimmerClock> m_shimmerClock;
    std::unique_ptr<GradientLayerCache> m_gradientLayerCache;
    std::unique_ptr<WheelPassThroughRegistry> m_wheelRegions;
    ImageCache* m_imageCache = nullptr;
    std::unique_ptr<HttpClient> m_ownHttp;
    std::unique_ptr<ImageCache> m_ownImageCache;
    ArtworkAddressRule m_artworkAddress;
    ArtworkHeaderRule m_artworkHeaders;
};

} // namespace ostrel
