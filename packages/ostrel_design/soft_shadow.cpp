// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "soft_shadow.h"

#include "shared_picture.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace ostrel {

namespace {

// Paints a box's shadow as a stack of translucent rounded rectangles and offers it as a shared
// picture. The setters ignore an unchanged value and otherwise emit and call update(), after which
// picture() gathers the size and properties into a SoftShadowLook. It returns a key made from that
// look and a callback that runs paintSoftShadow() only when no live texture has the key.
// softShadowReach() sets both the margin in the image and the shift of its origin, so the two stay
// aligned.
constexpr int kShapes = 6;

} // namespace

// Equals the growth of the last shape below: a blur of 24 gives 12. A negative blur counts as 0.
double softShadowReach(double blur) { return std::max(0.0, blur) * kShapes / 12; }

QImage paintSoftShadow(const SoftShadowLook& look)
{
    const double reach = softShadowReach(look.blur);
    // Rounded up so the last partial pixel fits: 101 wide with reach 12 at ratio 1.5 is 187.5, so
    // 188.
    const QSize pixels(int(std::ceil((look.box.width() + 2 * reach) * look.pixelRatio)),
                       int(std::ceil((look.box.height() + 2 * reach) * look.pixelRatio)));
    // At least one pixel, since a QImage without size cannot be painted on.
    QImage image(pixels.expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(look.pixelRatio, look.pixelRatio);
    // After the scale, so reach is in items' units and (0, 0) becomes the box's top left.
    painter.translate(reach, reach);
    painter.setPen(Qt::NoPen);
    QColor layer = look.color;
    // Layers add up where they overlap: at alpha 0.4 each has about 0.067, and six together reach
    // about 0.34 under the box, fading outwards.
    layer.setAlphaF(look.color.alphaF() / kShapes);
    painter.setBrush(layer);
    for (int i = 0; i < kShapes; ++i) {
        // Blur 24 grows the shapes by 2, 4 and so on up to 12, where the last meets the picture's
        // edge.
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
    : SharedPictureItem(parent)
{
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

std::optional<SharedPictureItem::Picture> SoftShadow::picture(double pixelRatio) const
{
    // An infinite or NaN value would end up in the picture's size or place, so nothing is drawn.
    if (m_color.alpha() == 0 || !std::isfinite(m_blur) || !std::isfinite(m_radius) || !std::isfinite(m_offsetY))
        return std::nullopt;
    // Clamped before the key is made, so all negative radii share the picture of radius 0.
    const SoftShadowLook look{size(), std::max(0.0, m_radius), m_blur, m_color, pixelRatio};
    const double reach = softShadowReach(look.blur);
    const QPointF origin(-reach, m_offsetY - reach);
    // The key must hold every value the painting reads, or a shadow could get a picture painted
    // for another look. The vertical offset only moves the picture, so it stays out and shadows
    // differing in it share one.
    return Picture{QStringLiteral("shadow|%1x%2|%3|%4|%5|%6")
                       .arg(look.box.width())
                       .arg(look.box.height())
                       .arg(look.radius)
                       .arg(look.blur)
                       .arg(look.color.rgba(), 0, 16)
                       .arg(look.pixelRatio),
                   [look] { return paintSoftShadow(look); }, origin,
                   m_underOpaqueBox ? insideCorners(size(), look.radius, origin, pixelRatio) : QRect()};
}

} // namespace ostrel
