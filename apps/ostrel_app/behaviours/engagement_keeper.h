#pragma once

#include "clock/clock.h"

#include <functional>
#include <optional>

namespace ostrel {

// Keeps the usage analytics told that the app is in use: the first activity arms a 5-minute
// timer; when it fires with activity less than 5 minutes old the ping runs and the timer
// starts again, otherwise it rests until the next activity. Off while the app is not in front.
class EngagementKeeper {
public:
    static constexpr Micros period{300000000};

    EngagementKeeper(const Clock& clock, Scheduler& scheduler, std::function<void()> ping,
                     std::function<bool()> suppressed = {});
    ~EngagementKeeper();

    // A key-down, or a pointer down, move, up or scroll over the app.
    void activity();
    // False cancels a pending timer; true arms nothing until the next activity.
    void setEnabled(bool enabled);
    bool enabled() const { return m_enabled; }
    bool armed() const { return m_timer.isActive(); }

private:
    void fire();

    const Clock& m_clock;
    Scheduler& m_scheduler;
    std::function<void()> m_ping;
    std::function<bool()> m_suppressed;
    bool m_enabled = true;
    std::optional<Micros> m_lastActivity;
    TimerHandle m_timer;
};

// Counts the desktop shells that show their top bar; a change applies after the frame, and the
// count never goes below zero.
class TopBarCount {
public:
    int count() const { return m_count; }
    void add(int delta) { m_count = std::max(0, m_count + delta); }

private:
    int m_count = 0;
};

// One shell's registration with the count: registered while its top bar shows on stage.
class TopBarRegistration {
public:
    explicit TopBarRegistration(TopBarCount* holder = nullptr)
        : m_holder(holder)
    {
    }
    ~TopBarRegistration() { release(); }

    void setHolder(TopBarCount* holder);
    void evaluate(bool topBarShown, bool onStage);
    void release();
    bool registered() const { return m_registered; }

private:
    TopBarCount* m_holder = nullptr;
    bool m_registered = false;
};

// A horizontal row's edges: more than 1 pixel inside its extent on either side.
struct ScrollEdges {
    bool canScrollBack = false;
    bool canScrollForward = false;
    friend bool operator==(const ScrollEdges&, const ScrollEdges&) = default;
};
ScrollEdges scrollEdges(double pixels, double minExtent, double maxExtent);

// The desktop hero counts as scrolled away past 60 % of its height.
inline bool heroScrolledAway(double offset, double heroHeight) { return offset > heroHeight * 0.6; }

} // namespace ostrel
