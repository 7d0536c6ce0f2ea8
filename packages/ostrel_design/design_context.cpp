// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "design_context.h"

#include "design_theme.h"
#include "frame_clock.h"
#include "gradient_layer.h"
#include "render_boxes.h"
#include "shimmer.h"

#include "folders/folders.h"
#include "http/http_client.h"
#include "image_cache/image_cache.h"

#include <QQmlEngine>

namespace ostrel {

DesignContext::DesignContext(QObject* parent)
    : QObject(parent)
    , m_clock(&Clock::system())
    , m_ownScheduler(std::make_unique<QtScheduler>())
{
    // A plain pointer to whichever scheduler is in use; the own one stays alive even after
    // useTime() points elsewhere.
    m_scheduler = m_ownScheduler.get();
}

// The theme is not reset here: it is a QObject child and goes with the base class.
DesignContext::~DesignContext()
{
    // The shimmer clock holds the frame clock; it goes first.
    m_shimmerClock.reset();
    m_frameClock.reset();
    // Our own cache uses our own client.
    m_ownImageCache.reset();
    m_ownHttp.reset();
}

DesignContext* DesignContext::of(QQmlEngine* engine)
{
    if (!engine)
        return nullptr;
    // The engine's direct children serve as the lookup table, so a second call finds the context
    // made by the first, and the context is deleted with its engine.
    if (auto* context = engine->findChild<DesignContext*>(QString(), Qt::FindDirectChildrenOnly))
        return context;
    return new DesignContext(engine);
}

DesignContext* DesignContext::of(const QObject* object) { return object ? of(qmlEngine(object)) : nullptr; }

void DesignContext::useTime(const Clock& clock, Scheduler& scheduler)
{
    m_clock = &clock;
    m_scheduler = &scheduler;
    // Both clocks are dropped so that the next frameClock() or shimmerClock() builds on the new
    // time source. References handed out earlier end here.
    m_shimmerClock.reset();
    m_frameClock.reset();
}

DesignTheme* DesignContext::theme()
{
    if (!m_theme)
        m_theme = new DesignTheme(this);
    return m_theme;
}

FrameClock& DesignContext::frameClock()
{
    if (!m_frameClock)
        m_frameClock = std::make_unique<FrameClock>(*m_clock, *m_scheduler);
    return *m_frameClock;
}

ShimmerClock& DesignContext::shimmerClock()
{
    // Asking for the shimmer clock also builds the frame clock if there is none yet, so the two
    // share one time source.
    if (!m_shimmerClock)
        m_shimmerClock = std::make_unique<ShimmerClock>(frameClock());
    return *m_shimmerClock;
}

GradientLayerCache& DesignContext::gradientLayerCache()
{
    if (!m_gradientLayerCache)
        m_gradientLayerCache = std::make_unique<GradientLayerCache>();
    return *m_gradientLayerCache;
}

WheelPassThroughRegistry& DesignContext::wheelRegions()
{
    if (!m_wheelRegions)
        m_wheelRegions = std::make_unique<WheelPassThroughRegistry>();
    return *m_wheelRegions;
}

void DesignContext::useImageCache(ImageCache& cache)
{
    // From here on appImageCache() returns the app's cache. The own pair is released, cache before
    // client, which ends any reference to the own cache.
    m_imageCache = &cache;
    m_ownImageCache.reset();
    m_ownHttp.reset();
}

ImageCache& DesignContext::appImageCache()
{
    if (m_imageCache)
        return *m_imageCache;
    // Runs on the first request without an app cache; the folder is prepared once and the result
    // kept. A failure to prepare it does not stop the cache from being built.
    if (!m_ownImageCache) {
        QString folder;
        try {
            folder = Folders::makePrivate(Folders::cache() + QStringLiteral("/ostrelImages"));
        } catch (const std::exception&) {
            // No usable cache folder: images are kept in memory only.
        }
        // The client comes first because the cache is built on a reference to it.
        m_ownHttp = std::make_unique<HttpClient>();
        m_ownImageCache = std::make_unique<ImageCache>(*m_ownHttp, folder);
    }
    return *m_ownImageCache;
}

// Both rules are replaced together, but each may be empty: the two lookups below test their own
// rule.
void DesignContext::setArtworkRules(ArtworkAddressRule address, ArtworkHeaderRule headers)
{
    m_artworkAddress = std::move(address);
    m_artworkHeaders = std::move(headers);
}

QUrl DesignContext::resolveArtworkAddress(const QUrl& address, std::optional<int> targetWidth) const
{
    // Without a rule the target width has no effect.
    return m_artworkAddress ? m_artworkAddress(address, targetWidth) : address;
}

HttpHeaders DesignContext::artworkHeaders(const QUrl& address) const
{
    return m_artworkHeaders ? m_artworkHeaders(address) : HttpHeaders{};
}

} // namespace ostrel
