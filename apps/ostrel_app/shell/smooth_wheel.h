// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include "clock/clock.h"

#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QPointingDevice>
#include <QQuickWindow>

#include <map>
#include <optional>
#include <vector>

namespace ostrel {

class WheelPassThroughRegistry;

// Mouse-wheel notches of 20 logical pixels or more are spread over 160 ms along an ease-out
// curve; smaller deltas, trackpads and every other event pass unchanged. Notches in the same
// direction add up; one in the other direction drops what was left; a Shift change keeps the
// direction the scroll started with.
class WheelSmoother {
public:
    static constexpr double threshold = 20;
    static constexpr Micros duration{160000};
    static constexpr Micros frame{16667};

    struct Step {
        int device = 0;
        QPointF delta;
        // Shift at the start of the scroll; x and y are exchanged when it differs now.
        bool swapped = false;
    };

    // A wheel delta in logical pixels; true when it is withheld to be smoothed.
    bool offer(int device, QPointF delta, bool fromMouse, bool shift);
    // One frame at time `now`: the steps to emit. Empty once nothing is pending.
    std::vector<Step> frameAt(Micros now, bool shiftNow);
    bool pending() const { return !m_entries.empty(); }
    // What a Shift change emits at once for a device (remaining delta), when any.
    std::vector<Step> takeImmediate();

private:
    struct Entry {
        QPointF total;
        QPointF emitted;
        bool shift = false;
        std::optional<Micros> start;
    };
    std::map<int, Entry> m_entries;
    std::vector<Step> m_immediate;
};

// Installs the smoother on a window's mouse-wheel events (desktop only). A notch is measured
// in logical pixels as a plain list scrolls it (the system's wheel lines of 24 pixels), and its
// steps are replayed as one pixel scroll (begin, a step per frame, end), which lists follow
// exactly rather than taking each step for a new flick.
class SmoothWheelFilter : public QObject {
    Q_OBJECT

public:
    // Wheels over a pass-through region of `regions` go through unchanged (embedded pages
    // scroll themselves).
    SmoothWheelFilter(QQuickWindow* window, const Clock& clock, const WheelPassThroughRegistry* regions = nullptr);
    ~SmoothWheelFilter() override;

    void setEnabled(bool enabled) { m_enabled = enabled; }
    bool isEnabled() const { return m_enabled; }
    // A scroll is still being replayed.
    bool isSmoothing() const { return m_smoother.pending() || m_scrolling; }
    bool eventFilter(QObject* watched, QEvent* event) override;

    // Logical pixels of one notch (120 eighths of a degree).
    static double pixelsPerNotch();

private:
    void onFrame();
    void replay(Qt::ScrollPhase phase, QPoint pixels);

    QPointer<QQuickWindow> m_window;
    const Clock& m_clock;
    const WheelPassThroughRegistry* m_regions;
    WheelSmoother m_smoother;
    bool m_enabled = true;
    bool m_replaying = false;
    // Between the replayed begin and end.
    bool m_scrolling = false;
    QPointF m_lastPosition;
    QPointF m_lastGlobal;
    bool m_inverted = false;
    const QPointingDevice* m_device = nullptr;
    // The last notch's own time (milliseconds) and the clock then: replayed events carry
    // times that move on from it, as lists measure their speed by them.
    quint64 m_notchTimestamp = 0;
    Micros m_notchAt{0};
    quint64 m_lastTimestamp = 0;
    // What rounding to whole pixels left over.
    QPointF m_carry;
};

} // namespace ostrel
