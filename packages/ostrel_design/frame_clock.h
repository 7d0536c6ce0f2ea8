// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

// One frame clock for every animated painter: it ticks once per frame interval while at least
// one listener holds it, and stands still otherwise. Time comes from the context's Clock and
// the ticks from its Scheduler, so tests drive it with the fake ones.

#include "clock/clock.h"

#include <QObject>
#include <QPointer>
#include <QQmlEngine>
#include <QQmlParserStatus>

#include <optional>

namespace ostrel {

class FrameClock : public QObject {
    Q_OBJECT

public:
    static constexpr Millis frameInterval{16};

    FrameClock(const Clock& clock, Scheduler& scheduler, QObject* parent = nullptr);
    ~FrameClock() override;

    Micros now() const { return m_clock.now(); }
    void retain();
    void release();
    int holders() const { return m_holders; }
    bool running() const { return m_timer.isActive(); }

signals:
    void ticked(ostrel::Micros now);

private:
    const Clock& m_clock;
    Scheduler& m_scheduler;
    TimerHandle m_timer;
    int m_holders = 0;
};

// A repeating phase (0..1) over `period` milliseconds on the frame clock. A local loop starts
// at phase 0 when it starts running; a shared loop reads the app-wide time, so every shared
// loop of one period is in the same phase. While not running the phase keeps its last value.
// With an `interval` the phase moves at most once per interval, for slow motions that need
// fewer frames than the display gives.
class MotionLoop : public QObject, public QQmlParserStatus {
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(int period READ period WRITE setPeriod NOTIFY periodChanged)
    Q_PROPERTY(bool running READ running WRITE setRunning NOTIFY runningChanged)
    Q_PROPERTY(bool shared READ shared WRITE setShared NOTIFY sharedChanged)
    Q_PROPERTY(int interval READ interval WRITE setInterval NOTIFY intervalChanged)
    Q_PROPERTY(double phase READ phase NOTIFY phaseChanged)

public:
    explicit MotionLoop(QObject* parent = nullptr);
    ~MotionLoop() override;

    // For loops made outside QML.
    void setFrameClock(FrameClock* clock);

    int period() const { return m_period; }
    void setPeriod(int value);
    bool running() const { return m_running; }
    void setRunning(bool value);
    bool shared() const { return m_shared; }
    void setShared(bool value);
    int interval() const { return m_interval; }
    void setInterval(int value);
    double phase() const { return m_phase; }

    void classBegin() override { }
    void componentComplete() override;

signals:
    void periodChanged();
    void runningChanged();
    void sharedChanged();
    void intervalChanged();
    void phaseChanged();

private:
    void attach();
    void detach();
    void update(Micros now);
    void step(Micros now);

    QPointer<FrameClock> m_clock;
    QMetaObject::Connection m_connection;
    bool m_attached = false;
    int m_period = 1000;
    bool m_running = false;
    bool m_shared = false;
    Micros m_start{0};
    int m_interval = 0;
    std::optional<Micros> m_lastStep;
    double m_phase = 0;
};

} // namespace ostrel
