// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "soft_shadow.h"

#include <QHash>
#include <QMutex>
#include <QPainter>
#include <QPainterPath>
#include <QQuickWindow>
#include <QSGImageNode>
#include <QSGTexture>

#include <algorithm>
#include <cmath>
#include <memory>

namespace ostrel {

namespace {

constexpr int kShapes = 6;

// The pictures of the shadows on screen, one per window and look, freed with the last node that
// draws it. Nodes are made and freed on a window's render thread; windows may have their own.
struct ShadowTextures {
    QMutex mutex;
    QHash<QString, std::weak_ptr<QSGTexture>> byKey;
};

ShadowTextures& shadowTextures()
{
    static ShadowTextures textures;
    return textures;
}

QString lookKey(const QQuickWindow* window, const SoftShadowLook& look)
{
    return QStringLiteral("%1|%2x%3|%4|%5|%6|%7")
        .arg(quintptr(window))
        .arg(look.box.width())
        .arg(look.box.height())
        .arg(look.radius)
        .arg(look.blur)
        .arg(look.color.rgba(), 0, 16)
        .arg(look.pixelRatio);
}

std::shared_ptr<QSGTexture> sharedTexture(QQuickWindow* window, const SoftShadowLook& look, const QString& key)
{
    ShadowTextures& textures = shadowTextures();
    QMutexLocker lock(&textures.mutex);
    if (auto texture = textures.byKey.value(key).lock())
        return texture;
    for (auto it = textures.byKey.begin(); it != textures.byKey.end();)
        it = it->expired() ? textures.byKey.erase(it) : std::next(it);
    std::shared_ptr<QSGTexture> texture(window->createTextureFromImage(paintSoftShadow(look)));
    textures.byKey.insert(key, texture);
    return texture;
}

// Holds the picture its pieces draw for as long as it draws them.
class SoftShadowNode : public QSGNode {
public:
    QString key;
    std::shared_ptr<QSGTexture> texture;
};

} // namespace

double softShadowReach(double blur) { return std::max(0.0, blur) * kShapes / 12; }

QImage paintSoftShadow(const SoftShadowLook& look)
{
    const double reach = softShadowReach(look.blur);
    const QSize pixels(int(std::ceil((look.box.width() + 2 * reach) * look.pixelRatio)),
                       int(std::ceil((look.box.height() + 2 * reach) * look.pixelRatio)));
    QImage image(pixels.expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(look.pixelRatio, look.pixelRatio);
    painter.translate(reach, reach);
    painter.setPen(Qt::NoPen);
    QColor layer = look.color;
    layer.setAlphaF(look.color.alphaF() / kShapes);
    painter.setBrush(layer);
    for (int i = 0; i < kShapes; ++i) {
        const double grow = std::max(0.0, look.blur) * (i + 1) / 12;
        const QRectF shape(-grow, -grow, look.box.width() + 2 * grow, look.box.height() + 2 * grow);
        // Each shape's corners grow with it, circular and no rounder than its shorter side allows.
        const double corner = std::min(look.radius + grow, std::min(shape.width(), shape.height()) / 2);
        QPainterPath path;
        path.addRoundedRect(shape, corner, corner);
        painter.drawPath(path);
    }
    return image;
}

std::vector<QRect> softShadowPieces(const QRect& whole, const QRect& hole)
{
    const QRect cut = whole.intersected(hole);
    if (cut.isEmpty())
        return {whole};
    std::vector<QRect> pieces;
    const auto add = [&pieces](const QRect& piece) {
        if (!piece.isEmpty())
            pieces.push_back(piece);
    };
    add(QRect(QPoint(whole.left(), whole.top()), QPoint(whole.right(), cut.top() - 1)));
    add(QRect(QPoint(whole.left(), cut.bottom() + 1), QPoint(whole.right(), whole.bottom())));
    add(QRect(QPoint(whole.left(), cut.top()), QPoint(cut.left() - 1, cut.bottom())));
    add(QRect(QPoint(cut.right() + 1, cut.top()), QPoint(whole.right(), cut.bottom())));
    return pieces;
}

SoftShadow::SoftShadow(QQuickItem* parent)
    : QQuickItem(parent)
{
    setFlag(ItemHasContents);
}

void SoftShadow::setRadius(double value)
{
    if (value == m_radius)
        return;
    m_radius = value;
    emit radiusChanged();
    update();
}

void SoftShadow::setColor(const QColor& value)
{
    if (value == m_color)
        return;
    m_color = value;
    emit colorChanged();
    update();
}

void SoftShadow::setBlur(double value)
{
    if (value == m_blur)
        return;
    m_blur = value;
    emit blurChanged();
    update();
}

void SoftShadow::setOffsetY(double value)
{
    if (value == m_offsetY)
        return;
    m_offsetY = value;
    emit offsetYChanged();
    update();
}

void SoftShadow::setUnderOpaqueBox(bool value)
{
    if (value == m_underOpaqueBox)
        return;
    m_underOpaqueBox = value;
    emit underOpaqueBoxChanged();
    update();
}

void SoftShadow::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.size() != oldGeometry.size())
        update();
}

QSGNode* SoftShadow::updatePaintNode(QSGNode* oldNode, UpdatePaintNodeData*)
{
    auto* node = static_cast<SoftShadowNode*>(oldNode);
    QQuickWindow* view = window();
    if (!view || width() <= 0 || height() <= 0 || m_color.alpha() == 0 || !std::isfinite(m_blur) ||
        !std::isfinite(m_radius) || !std::isfinite(m_offsetY)) {
        delete node;
        return nullptr;
    }
    if (!node)
        node = new SoftShadowNode;
    const SoftShadowLook look{size(), std::max(0.0, m_radius), m_blur, m_color, view->effectiveDevicePixelRatio()};
    const QString key = lookKey(view, look);
    if (key != node->key) {
        node->texture = sharedTexture(view, look, key);
        node->key = key;
    }
    const double ratio = look.pixelRatio;
    const double reach = softShadowReach(look.blur);
    const QPointF origin(-reach, m_offsetY - reach);
    const QRect whole(QPoint(0, 0), node->texture->textureSize());
    QRect hole;
    if (m_underOpaqueBox) {
        // What lies inside the box's corners, a unit further in for its anti-aliased edge, in the
        // picture's pixels, rounded inwards.
        const double inset = std::min({look.radius, width() / 2, height() / 2}) + 1;
        const QRectF inside = QRectF(inset, inset, width() - 2 * inset, height() - 2 * inset).translated(-origin);
        if (inside.width() > 0 && inside.height() > 0)
            hole = QRect(
                QPoint(int(std::ceil(inside.left() * ratio)), int(std::ceil(inside.top() * ratio))),
                QPoint(int(std::floor(inside.right() * ratio)) - 1, int(std::floor(inside.bottom() * ratio)) - 1));
    }
    const std::vector<QRect> pieces = softShadowPieces(whole, hole);
    while (node->childCount() > int(pieces.size())) {
        QSGNode* extra = node->lastChild();
        node->removeChildNode(extra);
        delete extra;
    }
    while (node->childCount() < int(pieces.size())) {
        QSGImageNode* piece = view->createImageNode();
        piece->setOwnsTexture(false);
        // A picture with no sharp edge needs no smoothing, which would send the raster backend
        // down its slow path for every shadow at a fractional place while a page scrolls.
        piece->setFiltering(QSGTexture::Nearest);
        node->appendChildNode(piece);
    }
    QSGNode* child = node->firstChild();
    for (const QRect& source : pieces) {
        auto* piece = static_cast<QSGImageNode*>(child);
        piece->setTexture(node->texture.get());
        piece->setSourceRect(QRectF(source));
        piece->setRect(QRectF(origin + QPointF(source.topLeft()) / ratio, QSizeF(source.size()) / ratio));
        child = child->nextSibling();
    }
    return node;
}

} // namespace ostrel
