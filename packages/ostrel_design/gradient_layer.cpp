// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "gradient_layer.h"

#include "design_context.h"
#include "design_tokens.h"
#include "image_node.h"

#include <QPainter>
#include <QQuickWindow>
#include <QSGImageNode>

#include <cmath>

namespace ostrel {

// Draws stacks of gradients either as shared images stretched over an item or straight through a
// QPainter. For the shared way, changes to gradients, direction, size or window end in a polish,
// where updatePolish builds a key and takes the image from the cache; updatePaintNode then hands
// that image to the scene graph. The cache keeps its images in a list ordered by use and finds
// them through an index of iterators into that list, so the two must change together.
size_t GradientLayerKeyHash::operator()(const GradientLayerKey& key) const
{
    // Covers the same four fields that equality compares, so equal keys get equal hashes.
    return qHashMulti(qHash(key.gradients), key.width, key.height, key.rightToLeft);
}

QImage GradientLayerCache::acquire(const GradientLayerKey& key, QSizeF logicalSize)
{
    // Splicing moves the node without invalidating its iterator, so the index needs no update. On
    // a hit `logicalSize` plays no part.
    if (auto found = m_index.find(key); found != m_index.end()) {
        // Found: it becomes the most recently used.
        m_order.splice(m_order.end(), m_order, found->second);
        return found->second->image;
    }
    QImage image(key.width, key.height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        // Recipes are painted in logical units: 100 x 50 at ratio 1.5 has a 150 x 75 key and a
        // scale of 1.5.
        painter.scale(key.width / logicalSize.width(), key.height / logicalSize.height());
        paintGradients(painter, key.gradients, QRectF(QPointF(0, 0), logicalSize));
    }
    ++m_rasterisations;
    m_order.push_back({key, image});
    m_index.emplace(key, std::prev(m_order.end()));
    m_total += bytesOf(key);
    // With the default budget of 50,331,648 bytes, one 3840 x 2160 image takes 33,177,600, so a
    // second one evicts the first. The size check spares the entry just added.
    while (m_total > m_budget && m_order.size() > 1) {
        const Entry& oldest = m_order.front();
        // `oldest` refers into the list, so the total and the index are settled before the node is
        // popped.
        m_total -= bytesOf(oldest.key);
        m_index.erase(oldest.key);
        m_order.pop_front();
    }
    return image;
}

std::vector<GradientLayerKey> GradientLayerCache::keysInOrder() const
{
    std::vector<GradientLayerKey> keys;
    for (const Entry& entry : m_order)
        keys.push_back(entry.key);
    return keys;
}

void GradientLayerCache::clear()
{
    m_index.clear();
    m_order.clear();
    m_total = 0;
}

GradientLayerRenderer::GradientLayerRenderer(QQuickItem* parent)
    : QQuickItem(parent)
{
    setFlag(ItemHasContents, true);
    // The scene graph applies opacity by itself, but at opacity 0 updatePolish has chosen to draw
    // nothing, so a fade-in must ask for a new polish.
    connect(this, &QQuickItem::opacityChanged, this, [this] {
        if (m_drawNothing)
            repaint();
    });
}

// The timer's callback captures `this`, so it must not outlive the item.
GradientLayerRenderer::~GradientLayerRenderer() { m_resizeTimer.cancel(); }

void GradientLayerRenderer::setServices(GradientLayerCache* cache, Scheduler* scheduler)
{
    m_cache = cache;
    m_scheduler = scheduler;
}

// Looked up on first need and then kept; a failed lookup leaves the pointer null, so the next call
// tries again.
GradientLayerCache* GradientLayerRenderer::cache()
{
    if (!m_cache)
        if (auto* context = DesignContext::of(this))
            m_cache = &context->gradientLayerCache();
    return m_cache;
}

Scheduler* GradientLayerRenderer::scheduler()
{
    if (!m_scheduler)
        if (auto* context = DesignContext::of(this))
            m_scheduler = &context->scheduler();
    return m_scheduler;
}

qreal GradientLayerRenderer::pixelRatio() const { return window() ? window()->effectiveDevicePixelRatio() : 1.0; }

void GradientLayerRenderer::setGradients(const QVariant& value)
{
    m_gradientsValue = value;
    emit gradientsChanged();
    setGradientList(gradientListFromVariant(value));
}

void GradientLayerRenderer::setGradientList(const GradientList& list)
{
    // An equal list, even newly built, keeps the image.
    if (list == m_gradients)
        return;
    m_gradients = list;
    // Dropping the image matters during a resize too: updatePolish would otherwise go on
    // stretching the old gradients until the size settles.
    releaseGradientLayerImage();
    repaint();
}

void GradientLayerRenderer::setRightToLeft(bool value)
{
    if (value == m_rightToLeft)
        return;
    m_rightToLeft = value;
    releaseGradientLayerImage();
    emit rightToLeftChanged();
    repaint();
}

void GradientLayerRenderer::releaseGradientLayerImage()
{
    m_image = QImage();
    m_key = {};
    m_imageChanged = true;
}

// Both are needed: the polish chooses the image, and the update makes the scene graph call
// updatePaintNode afterwards.
void GradientLayerRenderer::repaint()
{
    polish();
    update();
}

void GradientLayerRenderer::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.size() == oldGeometry.size())
        return;
    // The first layout is no resize.
    if (oldGeometry.width() > 0 && oldGeometry.height() > 0) {
        if (Scheduler* timers = scheduler()) {
            // Each new size restarts the wait, while `resizing` is signalled only at the first
            // change of a run.
            m_resizeTimer.cancel();
            if (!m_resizing) {
                m_resizing = true;
                emit resizingChanged();
            }
            m_resizeTimer = timers->singleShot(resizeSettle, [this] {
                m_resizeTimer = {};
                // Must be false before the repaint, or updatePolish would keep the stretched
                // image.
                m_resizing = false;
                emit resizingChanged();
                if (window())
                    repaint();
            });
        }
    }
    repaint();
}

void GradientLayerRenderer::itemChange(ItemChange change, const ItemChangeData& data)
{
    // Leaving the window ends a running resize at once, since the cancelled timer can no longer
    // clear the flag.
    if (change == ItemSceneChange && !data.window) {
        m_resizeTimer.cancel();
        m_resizeTimer = {};
        if (m_resizing) {
            m_resizing = false;
            emit resizingChanged();
        }
    }
    // The pixel ratio comes from the window, so the same logical size may now need another key:
    // 100 wide is 100 pixels at ratio 1 and 200 at ratio 2.
    if (change == ItemDevicePixelRatioHasChanged || (change == ItemSceneChange && data.window))
        repaint();
    QQuickItem::itemChange(change, data);
}

void GradientLayerRenderer::updatePolish()
{
    const QSizeF size(width(), height());
    m_drawNothing = size.width() <= 0 || size.height() <= 0 || opacity() <= 0 || m_gradients.empty();
    if (m_drawNothing)
        return;
    const qreal ratio = pixelRatio();
    const int w = int(std::lround(size.width() * ratio));
    const int h = int(std::lround(size.height() * ratio));
    // A positive size can still round to no pixels: 0.4 at ratio 1 gives 0.
    if (w <= 0 || h <= 0) {
        m_drawNothing = true;
        return;
    }
    GradientLayerKey key{m_gradients, w, h, m_rightToLeft};
    // During a resize the image we have is stretched, so a window drag does not rasterise on
    // every frame.
    if (!(key == m_key) && (!m_resizing || m_image.isNull())) {
        // Without a cache the old key stays, so a later polish tries again.
        if (GradientLayerCache* shared = cache()) {
            m_image = shared->acquire(key, size);
            m_key = std::move(key);
            m_imageChanged = true;
        }
    }
}

QSGNode* GradientLayerRenderer::updatePaintNode(QSGNode* oldNode, UpdatePaintNodeData*)
{
    auto* node = static_cast<QSGImageNode*>(oldNode);
    if (m_drawNothing || m_image.isNull()) {
        // The old node belongs to this function once it returns null, so it is deleted here.
        delete node;
        return nullptr;
    }
    node = reuseImageNode(*this, node, m_image, m_imageChanged);
    // The node always spans the whole item, which is what stretches an image of another size
    // during a resize.
    node->setRect(QRectF(0, 0, width(), height()));
    return node;
}

// Makes the next updatePaintNode upload the texture again from the image still held.
void GradientLayerRenderer::releaseResources() { m_imageChanged = true; }

GradientBox::GradientBox(QQuickItem* parent)
    : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
}

void GradientBox::setGradients(const QVariant& value)
{
    m_value = value;
    GradientList list = gradientListFromVariant(value);
    emit gradientsChanged();
    if (list == m_gradients)
        return;
    m_gradients = std::move(list);
    update();
}

void GradientBox::setRadius(double value)
{
    if (value == m_radius)
        return;
    m_radius = value;
    emit radiusChanged();
    update();
}

void GradientBox::paint(QPainter* painter)
{
    const QRectF rect(0, 0, width(), height());
    // Square boxes take the shared painting path; rounded ones fill the same rounded shape once
    // per gradient, in list order, so later layers blend over earlier ones.
    if (m_radius <= 0) {
        paintGradients(*painter, m_gradients, rect);
        return;
    }
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    for (const Gradient& layer : m_gradients) {
        painter->setBrush(layer.brush(rect));
        painter->drawRoundedRect(rect, m_radius, m_radius);
    }
}

BackdropBandPainter::BackdropBandPainter(QQuickItem* parent)
    : QQuickPaintedItem(parent)
{
}

void BackdropBandPainter::setBandHeight(double value)
{
    if (value == m_height)
        return;
    m_height = value;
    emit bandHeightChanged();
    update();
}

void BackdropBandPainter::paint(QPainter* painter)
{
    if (m_height <= 0)
        return;
    // Measured up from the bottom: a band of 30 in a box 100 high starts at y 70.
    painter->fillRect(QRectF(0, height() - m_height, width(), m_height), tokens::color(tokens::backdrop));
}

QVariantList Backdrops::backdropGradientLayers() const
{
    // The `ostrel::` prefix is needed, because the bare name would find this method itself.
    return gradientListToVariant(ostrel::backdropGradientLayers());
}

QVariantList Backdrops::pageBackdropGradients(double intensity) const
{
    return gradientListToVariant(ostrel::pageBackdropGradients(intensity));
}

QVariantList Backdrops::searchBackdropGradients() const
{
    return gradientListToVariant(ostrel::searchBackdropGradients());
}

QVariantList Backdrops::artworkPlaceholderGradients() const
{
    return gradientListToVariant(ostrel::artworkPlaceholderGradients());
}

} // namespace ostrel
