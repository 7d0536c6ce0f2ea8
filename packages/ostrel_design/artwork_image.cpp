// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "artwork_image.h"

#include "design_context.h"
#include "image_node.h"

#include <QPainter>
#include <QPainterPath>
#include <QQuickWindow>
#include <QSGImageNode>

#include <algorithm>
#include <cmath>

namespace ostrel {

namespace {

// Filters the zero sides of an item that has no size yet, as well as negative, infinite and NaN
// ones, so that lround below never gets a non-finite side.
bool usable(double side) { return std::isfinite(side) && side > 0; }

} // namespace

QRectF artworkAlignedRect(const QSizeF& size, const QRectF& box, int alignment, const std::optional<QPointF>& point)
{
    // A point takes precedence over the flags. It shares out the free space: in a box 100 wide, a
    // size 40 wide at x 0.5 starts 60 * 1.5 / 2 = 45 from the left. A size larger than the box
    // makes that space negative and overhangs it.
    if (point) {
        const double px = std::clamp(point->x(), -1.0, 1.0);
        const double py = std::clamp(point->y(), -1.0, 1.0);
        return {QPointF(box.x() + (box.width() - size.width()) * (px + 1) / 2,
                        box.y() + (box.height() - size.height()) * (py + 1) / 2),
                size};
    }
    // Both axes start centred and each flag overrides its own axis, so AlignCenter, or an axis
    // without a flag, stays in the middle.
    double x = box.x() + (box.width() - size.width()) / 2;
    double y = box.y() + (box.height() - size.height()) / 2;
    if (alignment & Qt::AlignLeft)
        x = box.x();
    else if (alignment & Qt::AlignRight)
        x = box.right() - size.width();
    if (alignment & Qt::AlignTop)
        y = box.y();
    else if (alignment & Qt::AlignBottom)
        y = box.bottom() - size.height();
    return {QPointF(x, y), size};
}

// Turns a box in item units into pixel limits. A 300 by 200 box at ratio 2, scale 1 and cover
// gives 600 by 400; the width limit is dropped, which leaves decodeHeight 400, while targetWidth
// takes the longer side, 600. With fill both limits stay.
ArtworkPlan artworkPlan(double fixedWidth, double maxWidth, double maxHeight, double devicePixelRatio, double scale,
                        ArtworkFit fit)
{
    const double f = devicePixelRatio * scale;
    ArtworkPlan plan;
    // A fixed width makes the box irrelevant, so later resizes leave the plan as it is.
    if (usable(fixedWidth)) {
        plan.decodeWidth = int(std::lround(fixedWidth * f));
        plan.targetWidth = plan.decodeWidth;
        return plan;
    }
    int width = usable(maxWidth) ? int(std::lround(maxWidth * f)) : 0;
    int height = usable(maxHeight) ? int(std::lround(maxHeight * f)) : 0;
    if (width > 0 && height > 0 && fit != ArtworkFit::fill) {
        // Only the smaller side limits the decode; a tie keeps the width.
        if (height < width)
            width = 0;
        else
            height = 0;
    }
    plan.decodeWidth = std::max(0, width);
    plan.decodeHeight = std::max(0, height);
    const double target = std::max(usable(maxWidth) ? maxWidth * f : 0.0, usable(maxHeight) ? maxHeight * f : 0.0);
    // Without a usable side targetWidth stays empty, which differs from a width of zero.
    if (target > 0)
        plan.targetWidth = int(std::lround(target));
    return plan;
}

ArtworkImageItem::ArtworkImageItem(QQuickItem* parent)
    : QQuickItem(parent)
{
    // Without this flag the scene graph does not call updatePaintNode.
    setFlag(ItemHasContents);
}

void ArtworkImageItem::setSource(const QUrl& value)
{
    if (value == m_source)
        return;
    m_source = value;
    emit sourceChanged();
    reload();
}

void ArtworkImageItem::setCacheKey(const QString& value)
{
    if (value == m_cacheKey)
        return;
    m_cacheKey = value;
    emit cacheKeyChanged();
    reload();
}

QString ArtworkImageItem::fitName() const
{
    switch (m_fit) {
    case ArtworkFit::contain:
        return QStringLiteral("contain");
    case ArtworkFit::fill:
        return QStringLiteral("fill");
    default:
        return QStringLiteral("cover");
    }
}

void ArtworkImageItem::setFitName(const QString& value)
{
    // An unknown name falls back to cover.
    const ArtworkFit fit = value == u"contain" ? ArtworkFit::contain
                           : value == u"fill"  ? ArtworkFit::fill
                                               : ArtworkFit::cover;
    if (fit == m_fit)
        return;
    m_fit = fit;
    emit fitChanged();
    // Cover and contain yield the same plan, so reload may find nothing new to fetch; the repaint
    // has to be asked for here.
    update();
    reload();
}

void ArtworkImageItem::setAlignment(int value)
{
    if (value == m_alignment)
        return;
    m_alignment = value;
    emit alignmentChanged();
    // Alignment only moves the picture within the box, so a repaint is enough and nothing is
    // loaded.
    update();
}

void ArtworkImageItem::setAlignmentPoint(const QPointF& value)
{
    if (m_alignmentPoint == value)
        return;
    m_alignmentPoint = value;
    emit alignmentChanged();
    update();
}

void ArtworkImageItem::resetAlignmentPoint()
{
    if (!m_alignmentPoint)
        return;
    m_alignmentPoint.reset();
    emit alignmentChanged();
    update();
}

void ArtworkImageItem::setScaleFactor(double value)
{
    if (value == m_scale)
        return;
    m_scale = value;
    emit scaleFactorChanged();
    reload();
}

void ArtworkImageItem::setFixedWidth(double value)
{
    if (value == m_fixedWidth)
        return;
    m_fixedWidth = value;
    emit fixedWidthChanged();
    reload();
}

void ArtworkImageItem::setRadius(double value)
{
    // Negative values and NaN both become 0, since std::max keeps its first argument when the
    // comparison fails.
    value = std::max(0.0, value);
    if (value == m_radius)
        return;
    m_radius = value;
    emit radiusChanged();
    update();
}

void ArtworkImageItem::setStatus(Status value)
{
    if (value == m_status)
        return;
    m_status = value;
    emit statusChanged();
}

void ArtworkImageItem::componentComplete()
{
    QQuickItem::componentComplete();
    // reload does nothing until the component is complete, so the properties set during creation
    // lead to one request made from all of them.
    reload();
}

void ArtworkImageItem::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    // A mere move changes neither the plan nor the drawing. A new size always needs a repaint,
    // even when the plan stays the same and reload returns early.
    if (newGeometry.size() != oldGeometry.size()) {
        update();
        reload();
    }
}

void ArtworkImageItem::itemChange(ItemChange change, const ItemChangeData& value)
{
    QQuickItem::itemChange(change, value);
    // Another window can bring another context and pixel ratio, and both go into the request.
    if (change == ItemSceneChange || change == ItemDevicePixelRatioHasChanged)
        reload();
}

// Every change that can affect the request ends here. It builds the plan, the address and the
// request, and starts a fetch only when their identity differs from the last one, so calling it
// too often costs little.
void ArtworkImageItem::reload()
{
    if (!isComponentComplete())
        return;
    DesignContext* context = DesignContext::of(this);
    if (!context || m_source.isEmpty()) {
        // The new generation makes a fetch still under way drop its result, and clearing
        // m_loadedFor lets the same source load again later.
        ++m_generation;
        m_loadedFor.reset();
        m_image = {};
        m_imageChanged = true;
        update();
        setStatus(m_source.isEmpty() ? Null : Error);
        return;
    }
    const double ratio = window() ? window()->effectiveDevicePixelRatio() : 1.0;
    const ArtworkPlan plan = artworkPlan(m_fixedWidth, width(), height(), ratio, m_scale, m_fit);
    // With a cache key the address is rewritten without a width and the key names the entry.
    const QUrl resolved =
        context->resolveArtworkAddress(m_source, m_cacheKey.isEmpty() ? plan.targetWidth : std::nullopt);
    // Compared before the members are overwritten; the signal follows once both are stored, so its
    // handlers read the new values.
    const bool changed = plan != m_plan || resolved != m_resolved;
    m_plan = plan;
    m_resolved = resolved;
    if (changed)
        emit planChanged();

    ImageRequest request;
    request.url = resolved;
    request.headers = context->artworkHeaders(resolved);
    request.cacheKey = m_cacheKey;
    request.decodeWidth = plan.decodeWidth;
    request.decodeHeight = plan.decodeHeight;
    // The decode size is part of the identity because one address decoded at two sizes gives two
    // different images.
    const QString identity =
        request.key() + u'#' + QString::number(plan.decodeWidth) + u'x' + QString::number(plan.decodeHeight);
    if (m_loadedFor == identity)
        return;
    m_loadedFor = identity;
    // The number is handed to the fetch, which compares it on return; only the latest request may
    // deliver. The old image stays on screen meanwhile.
    const quint64 generation = ++m_generation;
    setStatus(Loading);

    // Not awaited: the coroutine frame frees itself when it finishes.
    fetch(QPointer<ArtworkImageItem>(this), generation, std::move(request), &context->appImageCache());
}

// Static, with the item in a QPointer, because the item may be destroyed while the load is
// suspended. The parameters are taken by value and so live in the coroutine frame.
QCoro::Task<void> ArtworkImageItem::fetch(QPointer<ArtworkImageItem> self, quint64 generation, ImageRequest request,
                                          ImageCache* cache)
{
    QImage image;
    bool failed = false;
    // A load that throws becomes the Error status; nobody awaits this task, so an exception would
    // reach no caller.
    try {
        image = co_await cache->load(std::move(request));
    } catch (...) {
        failed = true;
    }
    // A result for an item that went, or for an older request, is dropped.
    if (!self || self->m_generation != generation)
        co_return;
    // A failure also clears the picture of the previous request. The status comes last, so its
    // handlers already see the new image.
    self->m_image = failed ? QImage() : image;
    self->m_imageChanged = true;
    self->update();
    self->setStatus(failed ? Error : Ready);
}

// Runs on the render thread while the GUI thread is blocked, which is why it may read and change
// the item's members.
QSGNode* ArtworkImageItem::updatePaintNode(QSGNode* oldNode, UpdatePaintNodeData*)
{
    auto* node = static_cast<QSGImageNode*>(oldNode);
    if (m_image.isNull() || width() <= 0 || height() <= 0) {
        delete node;
        return nullptr;
    }
    const QRectF box(0, 0, width(), height());
    const QSizeF imageSize = m_image.size();
    QRectF target = box;
    QRectF source(QPointF(0, 0), imageSize);
    // Contain shrinks the target and shows the whole image: 200 by 100 in a 50 by 50 box is drawn
    // 50 by 25. Fill keeps both rectangles and stretches.
    if (m_fit == ArtworkFit::contain) {
        target =
            artworkAlignedRect(imageSize.scaled(box.size(), Qt::KeepAspectRatio), box, m_alignment, m_alignmentPoint);
    } else if (m_fit == ArtworkFit::cover) {
        // The part of the image that covers the box, placed by the alignment.
        const QSizeF shown = box.size().scaled(imageSize, Qt::KeepAspectRatio);
        // Cover fits the box's shape into the image: for a 200 by 100 image and a 50 by 50 box,
        // shown is 100 by 100 and, centred, starts at x 50.
        source = artworkAlignedRect(shown, QRectF(QPointF(0, 0), imageSize), m_alignment, m_alignmentPoint);
    }
    if (m_radius <= 0) {
        // The node still holds the copy with cut corners, so the full image has to be uploaded
        // again.
        if (!m_roundedFor.isEmpty())
            m_imageChanged = true;
        m_roundedFor.clear();
        node = reuseImageNode(*this, node, m_image, m_imageChanged);
        node->setRect(target);
        node->setSourceRect(source);
        return node;
    }
    // A clip in the scene graph would be square or aliased: the corners are cut into a copy of
    // the shown part, at the screen's pixels, with anti-aliasing.
    const double ratio = window() ? window()->effectiveDevicePixelRatio() : 1.0;
    // A target below half a pixel would round to an empty image that cannot be painted on.
    const QSize pixels = (target.size() * ratio).toSize().expandedTo(QSize(1, 1));
    const auto rectText = [](const QRectF& r) {
        return QStringLiteral("%1,%2,%3,%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
    };
    const QString identity = QString::number(m_image.cacheKey()) + u'|' + rectText(source) + u'|' +
                             QString::number(pixels.width()) + u'x' + QString::number(pixels.height()) + u'|' +
                             QString::number(m_radius * ratio);
    // A missing node needs a new texture even when the identity still matches.
    if (identity != m_roundedFor || !node || m_imageChanged) {
        QImage rounded(pixels, QImage::Format_ARGB32_Premultiplied);
        rounded.fill(Qt::transparent);
        QPainter painter(&rounded);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF all(QPointF(0, 0), QSizeF(pixels));
        // Capped at half the shorter side: radius 30 on 100 by 40 pixels becomes 20, a pill.
        const double corner = std::min(m_radius * ratio, std::min(all.width(), all.height()) / 2);
        QPainterPath shape;
        shape.addRoundedRect(all, corner, corner);
        // A filled path is anti-aliased where a clip path is not.
        const QImage shown =
            m_image.copy(source.toAlignedRect()).scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        painter.setPen(Qt::NoPen);
        // The brush pattern starts at the painter's origin and shown has exactly the size of the
        // canvas, so it neither shifts nor repeats.
        painter.setBrush(QBrush(shown));
        painter.drawPath(shape);
        painter.end();
        m_roundedFor = identity;
        m_imageChanged = true;
        node = reuseImageNode(*this, node, rounded, m_imageChanged);
    }
    node->setRect(target);
    // The cropping is already done in the copy, so the whole texture is shown.
    node->setSourceRect(QRectF(QPointF(0, 0), QSizeF(pixels)));
    return node;
}

} // namespace ostrel
