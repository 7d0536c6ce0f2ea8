// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "shell/smooth_wheel.h"

#include "cubic_curve.h"
#include "render_boxes.h"

#include <QGuiApplication>
#include <QPointingDevice>
#include <QStyleHints>
#include <QWheelEvent>

#include <cmath>

namespace ostrel {

namespace {

// Turns coarse mouse-wheel notches into a pixel scroll spread over several frames. The event
// filter withholds a notch, gives it to the smoother and asks the window for a frame; onFrame then
// collects the steps due, rounds them to whole pixels and replays them as wheel events to the same
// window. While a notch is pending each frame asks for the next. The replayed events pass through
// the filter again, so m_replaying has to be set around them.
const CubicCurve kCurve{0.215, 0.61, 0.355, 1.0};

// Positive when both deltas point the same way, zero when they are at right angles, negative when
// they oppose each other.
double dot(QPointF a, QPointF b) { return a.x() * b.x() + a.y() * b.y(); }

} // namespace

bool WheelSmoother::offer(int device, QPointF delta, bool fromMouse, bool shift)
{
    // The larger axis decides: (0, 15) is passed on, (3, 24) is withheld. If the system is set to
    // zero wheel lines the delta is zero and the event also passes.
    if (!fromMouse || std::max(std::abs(delta.x()), std::abs(delta.y())) < threshold)
        return false;
    auto found = m_entries.find(device);
    if (found != m_entries.end()) {
        const Entry& old = found->second;
        const QPointF remaining = old.total - old.emitted;
        // With 72 asked for and 30 emitted, 42 remain: another 72 the same way makes a new total
        // of 114, while -72 starts at -72 and forgets the 42. After a Shift change the remainder
        // is not added but queued for the next frame in one piece, with its axes exchanged.
        if (old.shift == shift && dot(remaining, delta) > 0)
            delta += remaining;
        else if (old.shift != shift && !remaining.isNull())
            m_immediate.push_back(Step{device, QPointF(remaining.y(), remaining.x()), true});
    }
    // The entry is replaced as a whole and has no start yet, so the full duration runs again from
    // the next frame.
    m_entries[device] = Entry{delta, QPointF(), shift, std::nullopt};
    return true;
}

std::vector<WheelSmoother::Step> WheelSmoother::takeImmediate() { return std::exchange(m_immediate, {}); }

std::vector<WheelSmoother::Step> WheelSmoother::frameAt(Micros now, bool shiftNow)
{
    std::vector<Step> steps;
    for (auto it = m_entries.begin(); it != m_entries.end();) {
        Entry& entry = it->second;
        // Starting one frame back makes the first frame move already: t is about 0.1 there instead
        // of 0.
        if (!entry.start)
            entry.start = now - frame;
        const double t = std::clamp(double((now - *entry.start).count()) / double(duration.count()), 0.0, 1.0);
        const bool finished = t >= 1;
        const double eased = finished ? 1 : kCurve.transform(t);
        // This is the distance covered since the start, not the step: at 36 with 20 emitted
        // before, the step is 16. The last frame takes the total itself, so the steps add up to
        // it.
        const QPointF current = finished ? entry.total : entry.total * eased;
        QPointF step = current - entry.emitted;
        entry.emitted = current;
        if (!step.isNull()) {
            // Only the step sent out is exchanged, (0, 9) to (9, 0); emitted stays in the axes of
            // the total, so the sum holds if Shift changes midway.
            const bool swapped = shiftNow != entry.shift;
            if (swapped)
                step = QPointF(step.y(), step.x());
            steps.push_back(Step{it->first, step, swapped});
        }
        // A finished entry goes in the same call that yields its last step, so pending() is
        // already false when onFrame decides whether to end the scroll.
        it = finished ? m_entries.erase(it) : std::next(it);
    }
    return steps;
}

SmoothWheelFilter::SmoothWheelFilter(QQuickWindow* window, const Clock& clock, const WheelPassThroughRegistry* regions)
    : QObject(window)
    , m_window(window)
    , m_clock(clock)
    , m_regions(regions)
{
    window->installEventFilter(this);
    // afterAnimating comes on the GUI thread before the scene is synchronized for rendering, so
    // the replayed moves count for that same frame.
    connect(window, &QQuickWindow::afterAnimating, this, &SmoothWheelFilter::onFrame);
}

SmoothWheelFilter::~SmoothWheelFilter()
{
    // The window is also the parent: when its destruction deletes this filter, the QPointer is
    // already null.
    if (m_window)
        m_window->removeEventFilter(this);
}

double SmoothWheelFilter::pixelsPerNotch() { return QGuiApplication::styleHints()->wheelScrollLines() * 24.0; }

bool SmoothWheelFilter::eventFilter(QObject* watched, QEvent* event)
{
    // The type first: a window being torn down still gets events, when it is no longer a
    // QQuickWindow and m_window may not be read.
    if (event->type() != QEvent::Wheel || watched != m_window || !m_enabled || m_replaying)
        return false;
    auto* wheel = static_cast<QWheelEvent*>(event);
    // Hit-testing only while some pass-through region exists.
    if (m_regions && m_regions->count() > 0 && m_regions->regionAt(m_window, wheel->position()))
        return false;
    // A mouse wheel reports notches only; trackpads report pixels or phases, or say what they are.
    const QInputDevice* device = wheel->device();
    const bool fromMouse = wheel->pixelDelta().isNull() && wheel->phase() == Qt::NoScrollPhase &&
                           (!device || device->type() == QInputDevice::DeviceType::Mouse);
    const bool shift = QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ShiftModifier);
    // Three wheel lines make a notch of 72 pixels, so an angle of 60, half a notch, becomes 36.
    const QPointF delta = QPointF(wheel->angleDelta()) / 120.0 * pixelsPerNotch();
    // Every wheel is offered as device 0, so several mice share one running scroll.
    if (!m_smoother.offer(0, delta, fromMouse, shift))
        return false;
    m_lastPosition = wheel->position();
    m_lastGlobal = wheel->globalPosition();
    m_inverted = wheel->inverted();
    m_device = wheel->pointingDevice();
    m_notchTimestamp = wheel->timestamp();
    m_notchAt = m_clock.now();
    // An idle window draws no frames, and without one onFrame would not run.
    m_window->update();
    return true;
}

void SmoothWheelFilter::replay(Qt::ScrollPhase phase, QPoint pixels)
{
    const qint64 since = std::max<qint64>(0, (m_clock.now() - m_notchAt).count() / 1000);
    // Times must keep rising even within one frame: a notch at 1000 replayed 16 ms later gives
    // 1016, and the next two events 1017 and 1018.
    m_lastTimestamp = std::max(m_notchTimestamp + quint64(since), m_lastTimestamp + 1);
    // Receivers that read notches get the same movement in eighths of a degree.
    const QPointF angle = QPointF(pixels) * 120.0 / pixelsPerNotch();
    QWheelEvent event(m_lastPosition, m_lastGlobal, pixels, QPoint(qRound(angle.x()), qRound(angle.y())), Qt::NoButton,
                      QGuiApplication::queryKeyboardModifiers(), phase, m_inverted,
                      Qt::MouseEventSynthesizedByApplication, m_device);
    event.setTimestamp(m_lastTimestamp);
    // Delivered synchronously: the receivers have handled the event, and eventFilter has let it
    // through, before this returns.
    QCoreApplication::sendEvent(m_window, &event);
}

void SmoothWheelFilter::onFrame()
{
    if (!m_window)
        return;
    QPointF step;
    for (const WheelSmoother::Step& immediate : m_smoother.takeImmediate())
        step += immediate.delta;
    if (m_smoother.pending()) {
        const bool shift = QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ShiftModifier);
        for (const WheelSmoother::Step& frame : m_smoother.frameAt(m_clock.now(), shift))
            step += frame.delta;
    }
    m_replaying = true;
    step += m_carry;
    const QPoint pixels(qRound(step.x()), qRound(step.y()));
    // A step of 10.7 sends 11 and carries -0.3 into the next frame, so rounding does not add up
    // over a scroll.
    m_carry = step - QPointF(pixels);
    if (!pixels.isNull()) {
        // The scroll begins with the first whole pixel, not with the notch. A notch arriving
        // before the end continues the same scroll without a second begin.
        if (!m_scrolling) {
            // A list takes the first two moves of a pixel scroll as where its drag starts, not
            // as movement: two moves of a pixel come first, so that all of the notch is moved.
            replay(Qt::ScrollBegin, QPoint());
            const bool across = std::abs(pixels.x()) > std::abs(pixels.y());
            const int sign = (across ? pixels.x() : pixels.y()) < 0 ? -1 : 1;
            const QPoint pixel = across ? QPoint(sign, 0) : QPoint(0, sign);
            replay(Qt::ScrollUpdate, pixel);
            replay(Qt::ScrollUpdate, -2 * pixel);
        }
        m_scrolling = true;
        replay(Qt::ScrollUpdate, pixels);
    }
    // The end follows in the same frame as the last step; what is left in the carry, at most half
    // a pixel, is dropped.
    if (!m_smoother.pending() && m_scrolling) {
        m_scrolling = false;
        m_carry = QPointF();
        replay(Qt::ScrollEnd, QPoint());
    }
    m_replaying = false;
    if (m_smoother.pending())
        m_window->update();
}

} // namespace ostrel
