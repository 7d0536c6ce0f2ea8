// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include "clock/fake_clock.h"
#include "design_context.h"
#include "support/qml_harness.h"

#include <QDir>
#include <QString>

namespace ostrel::test {

// A QML harness whose design layer runs on a fake clock and scheduler.
struct DesignHarness {
    FakeClock clock;
    FakeScheduler scheduler{clock};
    QmlHarness qml;

    DesignHarness() { DesignContext::of(&qml.engine())->useTime(clock, scheduler); }
    DesignContext& context() { return *DesignContext::of(&qml.engine()); }

    // Moves time frame by frame so the frame clock ticks on the way.
    void advance(Millis delta)
    {
        scheduler.advance(delta);
        qml.settle();
    }
    // Draws a frame now: polish, sync and render, as the next vertical refresh would.
    QImage render()
    {
        qml.settle();
        return qml.grab();
    }
};

// The folder a test writes its screenshots to: <build>/screenshots/<test>/.
inline QString screenshotFolder(const QString& test)
{
    const QString path = QStringLiteral(OSTREL_BINARY_DIR "/screenshots/") + test;
    QDir().mkpath(path);
    return path;
}

} // namespace ostrel::test
