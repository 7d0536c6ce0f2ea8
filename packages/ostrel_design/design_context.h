#pragma once

// What the design layer keeps once per QML engine (the app has one): the theme state, the
// shared frame clock, the shimmer clock, the gradient raster cache and the wheel pass-through
// regions. Tests hand it their fake clock and scheduler before loading QML.

#include "clock/clock.h"

#include <QObject>
#include <QPointer>

#include <memory>

class QQmlEngine;

namespace ostrel {

class DesignTheme;
class FrameClock;
class ShimmerClock;
class GradientLayerCache;
class WheelPassThroughRegistry;

class DesignContext : public QObject {
    Q_OBJECT

public:
    explicit DesignContext(QObject* parent = nullptr);
    ~DesignContext() override;

    // The engine's context, created on first use as a child of the engine; null without one.
    static DesignContext* of(QQmlEngine* engine);
    static DesignContext* of(const QObject* object);

    // Before any clock is used (tests); both must outlive the context.
    void useTime(const Clock& clock, Scheduler& scheduler);
    const Clock& clock() const { return *m_clock; }
    Scheduler& scheduler() { return *m_scheduler; }

    DesignTheme* theme();
    FrameClock& frameClock();
    ShimmerClock& shimmerClock();
    GradientLayerCache& gradientCache();
    WheelPassThroughRegistry& wheelRegions();

private:
    const Clock* m_clock;
    Scheduler* m_scheduler;
    std::unique_ptr<QtScheduler> m_ownScheduler;
    DesignTheme* m_theme = nullptr;
    std::unique_ptr<FrameClock> m_frameClock;
    std::unique_ptr<ShimmerClock> m_shimmerClock;
    std::unique_ptr<GradientLayerCache> m_gradientCache;
    std::unique_ptr<WheelPassThroughRegistry> m_wheelRegions;
};

} // namespace ostrel
