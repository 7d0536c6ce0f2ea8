// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

// The wheel filter over a real list in a window, against the same list without it.
#include "shell/smooth_wheel.h"

#include "clock/fake_clock.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

using namespace ostrel;

namespace {

struct ListWindow {
    QQmlEngine engine;
    QQuickWindow window;
    QQuickItem* list = nullptr;
    FakeClock clock;
    SmoothWheelFilter* filter = nullptr;
    qint64 timestamp = 1000;

    explicit ListWindow(bool smoothed)
    {
        QQmlComponent component(&engine);
        component.setData(R"(
import QtQuick
ListView {
    width: 400; height: 400
    model: 1000
    delegate: Rectangle { width: 400; height: 40; color: index % 2 ? "gray" : "white" }
})",
                          QUrl());
        list = qobject_cast<QQuickItem*>(component.create());
        list->setParentItem(window.contentItem());
        window.resize(400, 400);
        // One frame of the fake clock per frame drawn, so the smoothing runs its course.
        QObject::connect(&window, &QQuickWindow::afterAnimating, &window,
                         [this] { clock.advance(WheelSmoother::frame); });
        if (smoothed)
            filter = new SmoothWheelFilter(&window, clock);
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
    ~ListWindow() { delete list; }

    void wheel(QPoint angle, QPoint pixels = {}, Qt::ScrollPhase phase = Qt::NoScrollPhase)
    {
        timestamp += 120;
        const QPointF at(200, 200);
        QWheelEvent event(at, window.mapToGlobal(at), pixels, angle, Qt::NoButton, Qt::NoModifier, phase, false);
        event.setTimestamp(quint64(timestamp));
        QCoreApplication::sendEvent(&window, &event);
        settle();
    }
    // Until the smoothing and the list's own movement are over.
    void settle()
    {
        for (int i = 0; i < 400; ++i) {
            QTest::qWait(5);
            window.update();
            if ((!filter || !filter->isSmoothing()) && !list->property("moving").toBool() && i > 10)
                return;
        }
    }
    qreal y() const { return list->property("contentY").toReal(); }
};

} // namespace

TEST(SmoothWheelFilter, AMouseWheelScrollsAListAsFarAsWithoutIt)
{
    ListWindow plain(false);
    ListWindow smoothed(true);
    for (int i = 0; i < 10; ++i) {
        plain.wheel(QPoint(0, -120));
        smoothed.wheel(QPoint(0, -120));
    }
    EXPECT_GT(plain.y(), 300);
    EXPECT_NEAR(smoothed.y(), plain.y(), 4);
}
