#pragma once

#include "clock/clock.h"

#include <QObject>
#include <QPointF>
#include <QPointer>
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

// Installs the smoother on a window's wheel events (desktop only) and replays the steps as
// wheel events of their own, one per frame.
class SmoothWheelFilter : public QObject {
    Q_OBJECT

public:
    // Wheels over a pass-through region of `regions` go through unchanged (embedded pages
    // scroll themselves).
    SmoothWheelFilter(QQuickWindow* window, const Clock& clock, const WheelPassThroughRegistry* regions = nullptr);
    ~SmoothWheelFilter() override;

    void setEnabled(bool enabled) { m_enabled = enabled; }
    bool isEnabled() const { return m_enabled; }
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void onFrame();

    QPointer<QQuickWindow> m_window;
    const Clock& m_clock;
    const WheelPassThroughRegistry* m_regions;
    WheelSmoother m_smoother;
    bool m_enabled = true;
    bool m_replaying = false;
    QPointF m_lastPosition;
    QPointF m_lastGlobal;
};

} // namespace ostrel
