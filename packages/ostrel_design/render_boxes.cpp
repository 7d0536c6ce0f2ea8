// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "render_boxes.h"

#include "design_context.h"

#include <QQuickWindow>

#include <algorithm>

namespace ostrel {

// Holds two items that depend on their place in the scene. The reporter turns geometry, anchor and
// window changes into a polish request and measures in updatePolish(). The wheel region enters
// itself in its design context's registry once it is complete and in a window, and takes itself
// out when it leaves the window or is destroyed.
RemainingHeightReporter::RemainingHeightReporter(QQuickItem* parent)
    : QQuickItem(parent)
{
}

void RemainingHeightReporter::setAnchor(QQuickItem* value)
{
    if (value == m_anchor)
        return;
    // Without this the former anchor's height changes would keep scheduling measurements.
    disconnect(m_anchorHeight);
    m_anchor = value;
    if (value)
        m_anchorHeight = connect(value, &QQuickItem::heightChanged, this, &RemainingHeightReporter::schedule);
    emit anchorChanged();
    schedule();
}

void RemainingHeightReporter::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    schedule();
}

void RemainingHeightReporter::itemChange(ItemChange change, const ItemChangeData& data)
{
    QQuickItem::itemChange(change, data);
    // Requests made without a window are dropped, so entering one has to ask again.
    if (change == ItemSceneChange && data.window)
        schedule();
}

void RemainingHeightReporter::schedule()
{
    // One request per frame: polishing runs once before the next frame, after layout.
    if (m_pending || !window())
        return;
    m_pending = true;
    polish();
}

void RemainingHeightReporter::updatePolish()
{
    // Cleared before anything else, so a slot on reported() that changes the layout can request
    // another pass.
    m_pending = false;
    QQuickItem* anchor = m_anchor;
    if (!anchor || anchor->window() != window() || !anchor->isAncestorOf(this))
        return;
    const double y = mapToItem(anchor, QPointF(0, 0)).y();
    const double remaining = anchor->height() - y;
    // The flag lets a first result of 0 through, although m_last also starts at 0. An anchor 600
    // high with this item's top at 150 reports 450.
    if (m_hasReported && remaining == m_last)
        return;
    m_hasReported = true;
    m_last = remaining;
    emit reported(remaining);
}

void WheelPassThroughRegistry::add(WheelPassThroughRegion* region)
{
    if (std::find(m_regions.begin(), m_regions.end(), region) == m_regions.end())
        m_regions.push_back(region);
}

void WheelPassThroughRegistry::remove(WheelPassThroughRegion* region) { std::erase(m_regions, region); }

// Regions are tried in the order they were added, so where two overlap the earlier one wins,
// whatever their stacking.
WheelPassThroughRegion* WheelPassThroughRegistry::regionAt(const QQuickWindow* window, QPointF scenePosition) const
{
    if (m_regions.empty())
        return nullptr;
    for (WheelPassThroughRegion* region : m_regions) {
        if (region->window() != window || !region->isVisible())
            continue;
        if (region->contains(region->mapFromScene(scenePosition)))
            return region;
    }
    return nullptr;
}

WheelPassThroughRegion::WheelPassThroughRegion(QQuickItem* parent)
    : QQuickItem(parent)
{
    setAcceptedMouseButtons(Qt::NoButton);
    setAcceptHoverEvents(false);
}

// The registry holds plain pointers, so a region must be removed before it dies.
WheelPassThroughRegion::~WheelPassThroughRegion() { leave(); }

void WheelPassThroughRegion::componentComplete()
{
    QQuickItem::componentComplete();
    if (window())
        join();
}

void WheelPassThroughRegion::itemChange(ItemChange change, const ItemChangeData& data)
{
    if (change == ItemSceneChange) {
        // Before completion the join is left to componentComplete().
        if (data.window && isComponentComplete())
            join();
        else if (!data.window)
            leave();
    }
    QQuickItem::itemChange(change, data);
}

void WheelPassThroughRegion::join()
{
    // A set context means already registered. If no context is found it stays null, and a later
    // call tries again.
    if (m_context)
        return;
    if (auto* context = DesignContext::of(this)) {
        m_context = context;
        context->wheelRegions().add(this);
    }
}

void WheelPassThroughRegion::leave()
{
    // The context is a guarded pointer: if it died first, there is no registry left to update.
    if (m_context)
        m_context->wheelRegions().remove(this);
    m_context = nullptr;
}

} // namespace ostrel
