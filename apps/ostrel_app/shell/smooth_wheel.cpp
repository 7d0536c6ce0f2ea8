#include "shell/smooth_wheel.h"

#include "cubic_curve.h"
#include "render_boxes.h"

#include <QGuiApplication>
#include <QWheelEvent>

#include <cmath>

namespace ostrel {

namespace {

const CubicCurve kCurve{0.215, 0.61, 0.355, 1.0};

double dot(QPointF a, QPointF b) { return a.x() * b.x() + a.y() * b.y(); }

} // namespace

bool WheelSmoother::offer(int device, QPointF delta, bool fromMouse, bool shift)
{
    if (!fromMouse || std::max(std::abs(delta.x()), std::abs(delta.y())) < threshold)
        return false;
    auto found = m_entries.find(device);
    if (found != m_entries.end()) {
        const Entry& old = found->second;
        const QPointF remaining = old.total - old.emitted;
        if (old.shift == shift && dot(remaining, delta) > 0)
            delta += remaining;
        else if (old.shift != shift && !remaining.isNull())
            m_immediate.push_back(Step{device, QPointF(remaining.y(), remaining.x()), true});
    }
    m_entries[device] = Entry{delta, QPointF(), shift, std::nullopt};
    return true;
}

std::vector<WheelSmoother::Step> WheelSmoother::takeImmediate() { return std::exchange(m_immediate, {}); }

std::vector<WheelSmoother::Step> WheelSmoother::frameAt(Micros now, bool shiftNow)
{
    std::vector<Step> steps;
    for (auto it = m_entries.begin(); it != m_entries.end();) {
        Entry& entry = it->second;
        if (!entry.start)
            entry.start = now - frame;
        const double t = std::clamp(double((now - *entry.start).count()) / double(duration.count()), 0.0, 1.0);
        const bool finished = t >= 1;
        const double eased = finished ? 1 : kCurve.transform(t);
        const QPointF current = finished ? entry.total : entry.total * eased;
        QPointF step = current - entry.emitted;
        entry.emitted = current;
        if (!step.isNull()) {
            const bool swapped = shiftNow != entry.shift;
            if (swapped)
                step = QPointF(step.y(), step.x());
            steps.push_back(Step{it->first, step, swapped});
        }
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
    connect(window, &QQuickWindow::afterAnimating, this, &SmoothWheelFilter::onFrame);
}

SmoothWheelFilter::~SmoothWheelFilter()
{
    if (m_window)
        m_window->removeEventFilter(this);
}

bool SmoothWheelFilter::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_window || event->type() != QEvent::Wheel || !m_enabled || m_replaying)
        return false;
    auto* wheel = static_cast<QWheelEvent*>(event);
    // Hit-testing only while some pass-through region exists.
    if (m_regions && m_regions->count() > 0 && m_regions->regionAt(m_window, wheel->position()))
        return false;
    // A mouse wheel reports notches only; trackpads report pixels and phases.
    const bool fromMouse = wheel->pixelDelta().isNull() && wheel->phase() == Qt::NoScrollPhase;
    const bool shift = QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ShiftModifier);
    const QPointF delta = QPointF(wheel->angleDelta());
    if (!m_smoother.offer(0, delta, fromMouse, shift))
        return false;
    m_lastPosition = wheel->position();
    m_lastGlobal = wheel->globalPosition();
    m_window->update();
    return true;
}

void SmoothWheelFilter::onFrame()
{
    if (!m_window)
        return;
    std::vector<WheelSmoother::Step> steps = m_smoother.takeImmediate();
    if (m_smoother.pending()) {
        const bool shift = QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ShiftModifier);
        for (WheelSmoother::Step& step : m_smoother.frameAt(m_clock.now(), shift))
            steps.push_back(step);
    }
    m_replaying = true;
    for (const WheelSmoother::Step& step : steps) {
        QWheelEvent replay(m_lastPosition, m_lastGlobal, QPoint(), step.delta.toPoint(), Qt::NoButton,
                           QGuiApplication::queryKeyboardModifiers(), Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(m_window, &replay);
    }
    m_replaying = false;
    if (m_smoother.pending())
        m_window->update();
}

} // namespace ostrel
