// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

// Loading placeholders and the one light that sweeps across all of them in step. The clock
// runs only while at least one animated placeholder is on screen; it starts from 0 each time.

#include "clock/clock.h"

#include <QColor>
#include <QPointer>
#include <QQuickPaintedItem>

#include <functional>
#include <map>

namespace ostrel {

class FrameClock;

class ShimmerClock : public QObject {
    Q_OBJECT

public:
    static constexpr Micros cycle{1'800'000};

    explicit ShimmerClock(FrameClock& frames, QObject* parent = nullptr);
    ~ShimmerClock() override;

    void retain();
    void release();
    int count() const { return m_count; }
    bool ticking() const { return m_ticking; }
    // Time since the ticker started; 0 while stopped.
    Micros elapsed() const { return m_elapsed; }

    int addListener(std::function<void()> listener);
    void removeListener(int id);
    int listenerCount() const { return int(m_listeners.size()); }

private:
    FrameClock& m_frames;
    QMetaObject::Connection m_tick;
    bool m_ticking = false;
    int m_count = 0;
    Micros m_start{0};
    Micros m_elapsed{0};
    std::map<int, std::function<void()>> m_listeners;
    int m_nextId = 1;
};

// One placeholder shape. Still, it is filled with a faint grey; animated, with the shared
// band placed in screen coordinates, so neighbouring placeholders show one continuous band.
class ShimmerPlaceholderPainter : public QQuickPaintedItem {
    Q_OBJECT
    QML_NAMED_ELEMENT(ShimmerBox)
    Q_PROPERTY(Shape shape READ shape WRITE setShape NOTIFY shapeChanged)
    Q_PROPERTY(double radius READ radius WRITE setRadius NOTIFY radiiChanged)
    Q_PROPERTY(double topLeftRadius READ topLeftRadius WRITE setTopLeftRadius NOTIFY radiiChanged)
    Q_PROPERTY(double topRightRadius READ topRightRadius WRITE setTopRightRadius NOTIFY radiiChanged)
    Q_PROPERTY(double bottomLeftRadius READ bottomLeftRadius WRITE setBottomLeftRadius NOTIFY radiiChanged)
    Q_PROPERTY(double bottomRightRadius READ bottomRightRadius WRITE setBottomRightRadius NOTIFY radiiChanged)
    Q_PROPERTY(double bandWidth READ bandWidth WRITE setBandWidth NOTIFY bandWidthChanged)
    Q_PROPERTY(bool active READ active WRITE setActive NOTIFY activeChanged)
    Q_PROPERTY(bool registered READ registered NOTIFY registeredChanged)

public:
    enum Shape { Rectangle, Circle };
    Q_ENUM(Shape)

    // The still fill: white at alpha 10/255 and 31/255 blended at 0.35.
    static QColor stillColor();

    explicit ShimmerPlaceholderPainter(QQuickItem* parent = nullptr);
    ~ShimmerPlaceholderPainter() override;

    // For placeholders made outside QML; QML ones use their engine's clock.
    void setClock(ShimmerClock* clock);

    Shape shape() const { return m_shape; }
    void setShape(Shape value);
    double radius() const { return m_radii[0]; }
    void setRadius(double value);
    double topLeftRadius() const { return m_radii[0]; }
    void setTopLeftRadius(double value) { setCorner(0, value); }
    double topRightRadius() const { return m_radii[1]; }
    void setTopRightRadius(double value) { setCorner(1, value); }
    double bottomLeftRadius() const { return m_radii[2]; }
    void setBottomLeftRadius(double value) { setCorner(2, value); }
    double bottomRightRadius() const { return m_radii[3]; }
    void setBottomRightRadius(double value) { setCorner(3, value); }
    double bandWidth() const { return m_bandWidth; }
    void setBandWidth(double value);
    bool active() const { return m_active; }
    void setActive(bool value);
    bool registered() const { return m_registered; }

    // Joins or leaves the shared clock; nothing when already in that state.
    void setShimmerActive(bool active);

    void paint(QPainter* painter) override;

signals:
    void shapeChanged();
    void radiiChanged();
    void bandWidthChanged();
    void activeChanged();
    void registeredChanged();

protected:
    void itemChange(ItemChange change, const ItemChangeData& data) override;
    void componentComplete() override;

private:
    void setCorner(int index, double value);
    bool attached() const { return window() != nullptr; }
    ShimmerClock* clock();

    Shape m_shape = Rectangle;
    double m_radii[4] = {0, 0, 0, 0};
    double m_bandWidth = 2048;
    bool m_active = false;
    bool m_registered = false;
    QPointer<ShimmerClock> m_clock;
    int m_listener = 0;
};

} // namespace ostrel
