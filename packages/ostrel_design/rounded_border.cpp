// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "rounded_border.h"

#include "shared_picture.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace ostrel {

// Paints a rounded ring into an image and offers it to the shared picture base under a key made
// from everything that affects its look. Property changes request an update; picture() then
// gathers the current size, radius, width and colour into one look, which serves both the key and
// the painting.
QImage paintRoundedBorder(const RoundedBorderLook& look)
{
    // Rounded up so a fractional edge is not cut off: 10.5 units at ratio 1.5 are 15.75 pixels,
    // stored as 16.
    const QSize pixels(int(std::ceil(look.box.width() * look.pixelRatio)),
                       int(std::ceil(look.box.height() * look.pixelRatio)));
    // At least one pixel each way, since a QPainter cannot paint on a null image.
    QImage image(pixels.expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(look.pixelRatio, look.pixelRatio);
    // The outer edge is the box's, its corners circular and no rounder than the box allows; the
    // inner edge follows it a border's width in.
    const QRectF outer(QPointF(0, 0), look.box);
    const double corner = std::min(std::max(0.0, look.radius), std::min(outer.width(), outer.height()) / 2);
    // Half the shorter side is the most a border can take. A 20 by 10 box with width 8 uses 5,
    // which leaves no inside and fills the shape solid.
    const double width = std::min(look.width, std::min(outer.width(), outer.height()) / 2);
    QPainterPath ring;
    // Under the odd-even rule the area covered by both rectangles is left out, which makes the
    // hole.
    ring.setFillRule(Qt::OddEvenFill);
    ring.addRoundedRect(outer, corner, corner);
    const QRectF inner = outer.adjusted(width, width, -width, -width);
    if (!inner.isEmpty()) {
        // Taking the width off the radius keeps both arcs on one centre: radius 12 and width 2
        // give 10 inside. A border wider than the radius gets square inner corners.
        const double innerCorner = std::max(0.0, corner - width);
        ring.addRoundedRect(inner, innerCorner, innerCorner);
    }
    painter.fillPath(ring, look.color);
    return image;
}

RoundedBorder::RoundedBorder(QQuickItem* parent)
    : SharedPictureItem(parent)
{
}

void RoundedBorder::setRadius(double value)
{
    if (value == m_radius)
        return;
    m_radius = value;
    emit radiusChanged();
    update();
}

void RoundedBorder::setBorderWidth(double value)
{
    if (value == m_borderWidth)
        return;
    m_borderWidth = value;
    emit borderWidthChanged();
    update();
}

void RoundedBorder::setColor(const QColor& value)
{
    if (value == m_color)
        return;
    m_color = value;
    emit colorChanged();
    update();
}

std::optional<SharedPictureItem::Picture> RoundedBorder::picture(double pixelRatio) const
{
    // Nothing is drawn for a fully transparent colour or a width that is zero, negative or not a
    // number; the negated comparison catches the last.
    if (m_color.alpha() == 0 || !(m_borderWidth > 0) || !std::isfinite(m_borderWidth) || !std::isfinite(m_radius))
        return std::nullopt;
    // The painter captures this look by value, so it does not depend on the item afterwards. Any
    // new field that changes the pixels must also go into the key, or different borders would
    // share one picture.
    const RoundedBorderLook look{size(), std::max(0.0, m_radius), m_borderWidth, m_color, pixelRatio};
    // Nothing of the ring lies further in than its corners or its width.
    return Picture{QStringLiteral("border|%1x%2|%3|%4|%5|%6")
                       .arg(look.box.width())
                       .arg(look.box.height())
                       .arg(look.radius)
                       .arg(look.width)
                       .arg(look.color.rgba(), 0, 16)
                       .arg(look.pixelRatio),
                   [look] { return paintRoundedBorder(look); }, QPointF(0, 0),
                   insideCorners(size(), std::max(look.radius, look.width), QPointF(0, 0), pixelRatio)};
}

} // namespace ostrel
