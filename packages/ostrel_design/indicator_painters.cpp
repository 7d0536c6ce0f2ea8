// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "indicator_painters.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QQuickWindow>

#include <cmath>

namespace ostrel {

// Paints two indicators: text as hollow outlined glyphs, and a ring with an arc for its value.
// Setters skip equal values, then signal and schedule a paint; a new text or font is measured
// first, so the implicit size follows it.
OutlinedNumeralPainter::OutlinedNumeralPainter(QQuickItem* parent)
    : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
}

void OutlinedNumeralPainter::setText(const QString& value)
{
    if (value == m_text)
        return;
    m_text = value;
    remeasure();
}

void OutlinedNumeralPainter::setFont(const QFont& value)
{
    if (value == m_font)
        return;
    m_font = value;
    remeasure();
}

void OutlinedNumeralPainter::setOutlineColor(const QColor& value)
{
    if (value == m_color)
        return;
    m_color = value;
    emit changed();
    update();
}

void OutlinedNumeralPainter::remeasure()
{
    const QFontMetricsF metrics(m_font);
    // The stroke is centred on the glyph edge, so half of it falls outside: an advance of 40 with
    // a stroke of 4 needs a width of 44.
    const double margin = strokeWidth / 2;
    setImplicitSize(metrics.horizontalAdvance(m_text) + 2 * margin, metrics.height() + 2 * margin);
    emit changed();
    update();
}

void OutlinedNumeralPainter::paint(QPainter* painter)
{
    if (m_text.isEmpty())
        return;
    // Drawn into a layer of its own, so the cut-out clears only the stroke and not what lies
    // under the item.
    const qreal ratio = window() ? window()->effectiveDevicePixelRatio() : 1.0;
    QImage layer(QSize(std::ceil(width() * ratio), std::ceil(height() * ratio)), QImage::Format_ARGB32_Premultiplied);
    layer.setDevicePixelRatio(ratio);
    layer.fill(Qt::transparent);
    {
        QPainter p(&layer);
        p.setRenderHint(QPainter::Antialiasing);
        const QFontMetricsF metrics(m_font);
        QPainterPath glyphs;
        // addText takes the baseline, hence the ascent; the half stroke matches the margin in
        // remeasure.
        glyphs.addText(QPointF(strokeWidth / 2, strokeWidth / 2 + metrics.ascent()), m_font, m_text);
        QPen pen(m_color, strokeWidth);
        pen.setJoinStyle(Qt::RoundJoin);
        p.strokePath(glyphs, pen);
        // DestinationOut erases wherever the glyphs are filled, removing the inner half of the
        // stroke: 2 of 4 units stay visible. Only the fill's alpha counts, not its black.
        p.setCompositionMode(QPainter::CompositionMode_DestinationOut);
        p.fillPath(glyphs, Qt::black);
    }
    painter->drawImage(QRectF(0, 0, width(), height()), layer);
}

ProgressRingPainter::ProgressRingPainter(QQuickItem* parent)
    : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
}

void ProgressRingPainter::setValue(double value)
{
    if (value == m_value)
        return;
    // Kept as given; paint does the clamping and treats negative values as a case of their own.
    m_value = value;
    emit changed();
    update();
}

void ProgressRingPainter::setStrokeWidth(double value)
{
    if (value == m_stroke)
        return;
    m_stroke = value;
    emit changed();
    update();
}

void ProgressRingPainter::setColor(const QColor& value)
{
    if (value == m_color)
        return;
    m_color = value;
    emit changed();
    update();
}

void ProgressRingPainter::setTrackColor(const QColor& value)
{
    if (value == m_track)
        return;
    m_track = value;
    emit changed();
    update();
}

void ProgressRingPainter::paint(QPainter* painter)
{
    // The pen straddles the ellipse, so half the stroke is kept free on each side: 40 wide with a
    // stroke of 4 gives an ellipse from 2 to 38.
    const double inset = m_stroke / 2;
    const QRectF box(inset, inset, width() - m_stroke, height() - m_stroke);
    if (box.width() <= 0 || box.height() <= 0)
        return;
    painter->setRenderHint(QPainter::Antialiasing);
    if (m_track.alpha() > 0) {
        painter->setPen(QPen(m_track, m_stroke));
        painter->drawEllipse(box);
    }
    QPen pen(m_color, m_stroke);
    pen.setCapStyle(Qt::RoundCap);
    painter->setPen(pen);
    // Angles in sixteenths of a degree, counter-clockwise from three o'clock.
    if (m_value < 0) {
        // A negative value draws a fixed arc, 270 degrees clockwise from twelve o'clock to nine.
        painter->drawArc(box, 90 * 16, -270 * 16);
        return;
    }
    // Negative spans run clockwise: 0.25 becomes -1440, a quarter turn ending at three o'clock,
    // and 1.5 is clamped to a full circle. Zero draws no arc, leaving just the track.
    const double value = std::clamp(m_value, 0.0, 1.0);
    if (value > 0)
        painter->drawArc(box, 90 * 16, static_cast<int>(std::lround(-360.0 * 16 * value)));
}

} // namespace ostrel
