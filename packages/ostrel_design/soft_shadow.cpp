// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "soft_shadow.h"

#include "shared_picture.h"

#include <QPainter>
#include <QPainterPath>
#include <QQuickWindow>

#include <algorithm>
#include <cmath>

namespace ostrel {

namespace {

constexpr int kShapes = 6;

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
    auto* node = static_cast<SharedPictureNode*>(oldNode);
    QQuickWindow* view = window();
    if (!view || width() <= 0 || height() <= 0 || m_color.alpha() == 0 || !std::isfinite(m_blur) ||
        !std::isfinite(m_radius) || !std::isfinite(m_offsetY)) {
        delete node;
        return nullptr;
    }
    if (!node)
        node = new SharedPictureNode;
    const SoftShadowLook look{size(), std::max(0.0, m_radius), m_blur, m_color, view->effectiveDevicePixelRatio()};
    const QString key = QStringLiteral("shadow|%1x%2|%3|%4|%5|%6")
                            .arg(look.box.width())
                            .arg(look.box.height())
                            .arg(look.radius)
                            .arg(look.blur)
                            .arg(look.color.rgba(), 0, 16)
                            .arg(look.pixelRatio);
    const double reach = softShadowReach(look.blur);
    const QPointF origin(-reach, m_offsetY - reach);
    node->show(
        view, key, [&look] { return paintSoftShadow(look); }, origin, look.pixelRatio,
        m_underOpaqueBox ? insideCorners(size(), look.radius, origin, look.pixelRatio) : QRect());
    return node;
}

} // namespace ostrel
