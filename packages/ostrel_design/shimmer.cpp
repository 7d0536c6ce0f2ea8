// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "shimmer.h"

#include "design_context.h"
#include "frame_clock.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace ostrel {

// Sweeps one band of light over placeholder shapes and stops the animation when none of them needs
// it. ShimmerClock counts its users: the first retain() subscribes to the FrameClock, each tick
// updates the elapsed time and calls the listeners, and the last release() unsubscribes. A
// placeholder joins when it is active and in a window, and its listener calls update(); paint()
// then places the band from the elapsed time and the item's scene position. Every retain() needs
// one release(), which the placeholder ensures through m_registered. The FrameClock is held by
// reference and must outlive the clock.
ShimmerClock::ShimmerClock(FrameClock& frames, QObject* parent)
    : QObject(parent)
    , m_frames(frames)
{
}

ShimmerClock::~ShimmerClock()
{
    // Destroyed with users still counted, the clock must give back its own hold on the frame
    // clock.
    if (m_ticking) {
        disconnect(m_tick);
        m_frames.release();
    }
}

void ShimmerClock::retain()
{
    // Only the step from 0 to 1 starts the ticker; later users join the running sweep and its
    // start time.
    if (m_count++ > 0)
        return;
    m_ticking = true;
    m_start = m_frames.now();
    m_elapsed = Micros(0);
    m_frames.retain();
    // The connection is kept so that release() can cut exactly this one.
    m_tick = connect(&m_frames, &FrameClock::ticked, this, [this](Micros now) {
        m_elapsed = now - m_start;
        // Listeners may remove themselves while being told.
        const auto listeners = m_listeners;
        // Ids only grow, so listeners are called in the order they were added; one added during
        // the round is first called on the next tick.
        for (const auto& [id, listener] : listeners)
            listener();
    });
}

void ShimmerClock::release()
{
    // A surplus release is ignored, so the count never goes below 0.
    if (m_count <= 0)
        return;
    if (--m_count > 0)
        return;
    disconnect(m_tick);
    m_frames.release();
    m_ticking = false;
    m_elapsed = Micros(0);
}

int ShimmerClock::addListener(std::function<void()> listener)
{
    // Ids start at 1 and are not reused, which leaves 0 to mean no listener in the placeholder.
    const int id = m_nextId++;
    m_listeners.emplace(id, std::move(listener));
    return id;
}

void ShimmerClock::removeListener(int id) { m_listeners.erase(id); }

QColor ShimmerPlaceholderPainter::stillColor()
{
    static const QColor color = [] {
        // 10 + 21 * 0.35 is 17.35, cut to alpha 17.
        const double alpha = 10 + (31 - 10) * 0.35;
        return QColor(255, 255, 255, int(alpha));
    }();
    return color;
}

ShimmerPlaceholderPainter::ShimmerPlaceholderPainter(QQuickItem* parent)
    : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
}

// The listener captures this, so it has to leave the clock before the item is gone.
ShimmerPlaceholderPainter::~ShimmerPlaceholderPainter() { setShimmerActive(false); }

void ShimmerPlaceholderPainter::setClock(ShimmerClock* value)
{
    const bool was = m_registered;
    // Leave the old clock before replacing it: m_listener is an id in that clock only.
    setShimmerActive(false);
    m_clock = value;
    if (was || (m_active && attached()))
        setShimmerActive(true);
}

ShimmerClock* ShimmerPlaceholderPainter::clock()
{
    // Looked up on first need and kept. The QPointer turns null if the clock is destroyed, and the
    // next call looks again.
    if (!m_clock)
        if (auto* context = DesignContext::of(this))
            m_clock = &context->shimmerClock();
    return m_clock;
}

void ShimmerPlaceholderPainter::setShape(Shape value)
{
    if (value == m_shape)
        return;
    m_shape = value;
    emit shapeChanged();
    update();
}

void ShimmerPlaceholderPainter::setRadius(double value)
{
    // All four are compared because radius() reports only the top left, which may match while
    // another corner differs.
    if (m_radii[0] == value && m_radii[1] == value && m_radii[2] == value && m_radii[3] == value)
        return;
    for (double& r : m_radii)
        r = value;
    emit radiiChanged();
    update();
}

void ShimmerPlaceholderPainter::setCorner(int index, double value)
{
    if (m_radii[index] == value)
        return;
    m_radii[index] = value;
    emit radiiChanged();
    update();
}

void ShimmerPlaceholderPainter::setBandWidth(double value)
{
    if (value == m_bandWidth)
        return;
    m_bandWidth = value;
    emit bandWidthChanged();
    update();
}

void ShimmerPlaceholderPainter::setActive(bool value)
{
    if (value == m_active)
        return;
    m_active = value;
    // Only a placeholder on screen holds the clock; a detached one joins on attach.
    if (attached())
        setShimmerActive(value);
    emit activeChanged();
    update();
}

void ShimmerPlaceholderPainter::setShimmerActive(bool active)
{
    if (active == m_registered)
        return;
    if (active) {
        ShimmerClock* shared = clock();
        // Without a clock the item stays unregistered, so a later call can try again.
        if (!shared)
            return;
        m_registered = true;
        shared->retain();
        m_listener = shared->addListener([this] { update(); });
    } else {
        m_registered = false;
        // Null when the clock was destroyed first; its count and listeners went with it.
        if (m_clock) {
            m_clock->removeListener(m_listener);
            m_clock->release();
        }
        m_listener = 0;
    }
    emit registeredChanged();
}

void ShimmerPlaceholderPainter::itemChange(ItemChange change, const ItemChangeData& data)
{
    if (change == ItemSceneChange) {
        // While QML is still creating the item its properties may not be set yet;
        // componentComplete() joins then.
        if (data.window && m_active && isComponentComplete())
            setShimmerActive(true);
        else if (!data.window)
            setShimmerActive(false);
    }
    QQuickPaintedItem::itemChange(change, data);
}

void ShimmerPlaceholderPainter::componentComplete()
{
    QQuickPaintedItem::componentComplete();
    if (m_active && attached())
        setShimmerActive(true);
}

void ShimmerPlaceholderPainter::paint(QPainter* painter)
{
    const QRectF r(0, 0, width(), height());
    if (r.isEmpty())
        return;
    QPainterPath shape;
    if (m_shape == Circle) {
        shape.addEllipse(r);
    } else {
        // At most half the shorter side, so that neighbouring corners cannot overlap.
        const auto clampR = [&](double v) { return std::clamp(v, 0.0, std::min(r.width(), r.height()) / 2); };
        const double tl = clampR(m_radii[0]), tr = clampR(m_radii[1]), bl = clampR(m_radii[2]), br = clampR(m_radii[3]);
        // Clockwise from the top left. arcTo() counts angles anticlockwise from three o'clock, so
        // each corner sweeps -90. With radius 0 the line already ends in the corner.
        shape.moveTo(tl, 0);
        shape.lineTo(r.width() - tr, 0);
        shape.arcTo(QRectF(r.width() - 2 * tr, 0, 2 * tr, 2 * tr), 90, -90);
        shape.lineTo(r.width(), r.height() - br);
        shape.arcTo(QRectF(r.width() - 2 * br, r.height() - 2 * br, 2 * br, 2 * br), 0, -90);
        shape.lineTo(bl, r.height());
        shape.arcTo(QRectF(0, r.height() - 2 * bl, 2 * bl, 2 * bl), 270, -90);
        shape.lineTo(0, tl);
        shape.arcTo(QRectF(0, 0, 2 * tl, 2 * tl), 180, -90);
        shape.closeSubpath();
    }
    painter->setRenderHint(QPainter::Antialiasing);
    if (!m_active || !m_registered || !m_clock || m_bandWidth <= 0) {
        painter->fillPath(shape, stillColor());
        return;
    }
    // The band's place on screen: subtract our own left edge in screen coordinates.
    const double gx = mapToScene(QPointF(0, 0)).x();
    const std::int64_t cycle = ShimmerClock::cycle.count();
    std::int64_t elapsed = m_clock->elapsed().count() % cycle;
    // The remainder keeps the sign of a negative time; this brings it back into 0 to cycle.
    if (elapsed < 0)
        elapsed += cycle;
    const double phase = double(elapsed) / double(cycle) * m_bandWidth;
    // A quarter into the cycle with a band of 2048 the phase is 512. An item at scene x 300 starts
    // the band at its own 212, one at 700 at -188: both are 512 on screen.
    const double x = phase - gx;
    QLinearGradient band(QPointF(x, r.center().y()), QPointF(x + m_bandWidth, r.center().y()));
    // Repeating fills the item wherever the band starts, and makes the jump from the end of a
    // cycle to its start invisible, as both ends have the same alpha.
    band.setSpread(QGradient::RepeatSpread);
    band.setColorAt(0, QColor(255, 255, 255, 10));
    band.setColorAt(0.36, QColor(255, 255, 255, 10));
    band.setColorAt(0.5, QColor(255, 255, 255, 31));
    band.setColorAt(0.64, QColor(255, 255, 255, 10));
    band.setColorAt(1.0, QColor(255, 255, 255, 10));
    painter->fillPath(shape, band);
}

} // namespace ostrel
