// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

// One arrow-key move among 2,000 focusable tiles of one region, through the focus root's key
// handling, as a remote press reaches it.

#include "focus/focus_item_core.h"
#include "focus/tv_focus_shell.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

using namespace ostrel;

namespace {

// Builds a grid of focusable cards in an offscreen window, focuses one near the middle and times
// key events sent straight to the window. The scene must be exposed and all its tiles registered
// before the timing starts, else the run stops with an error. Each round goes right and then left,
// so focus ends where it began, and that is verified before the figures are printed. The median
// alone is held against the target, and missing it does not change the exit code.
constexpr int kTiles = 2000;
constexpr int kColumns = 50;
constexpr double kTargetMs = 1.0;

// The 2000 and 50 in this text repeat kTiles and kColumns and must change with them. The grid has
// 40 rows; its last tile ends at x 1906 and y 1046, so every tile lies inside the 1920 by 1080
// scene.
const char* kScene = R"(
import QtQuick
import Ostrel.Design.Focus
Item {
    width: 1920; height: 1080
    TvFocusShell {
        objectName: "shell"; anchors.fill: parent; tv: true; route: "home"
        Repeater {
            model: 2000
            FocusCard {
                required property int index
                focusId: "card:" + index
                x: 10 + (index % 50) * 38; y: 10 + Math.floor(index / 50) * 26
                width: 34; height: 22
            }
        }
    }
})";

void sendKey(QQuickWindow* window, int key)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
    // sendEvent delivers at once and returns after handling, so the caller's clock covers the
    // press and the release without any queue delay.
    QCoreApplication::sendEvent(window, &press);
    QCoreApplication::sendEvent(window, &release);
}

} // namespace

int main(int argc, char** argv)
{
    // Must run before QGuiApplication is built, which picks its platform plugin then. A platform
    // set by the caller is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/"));
    QQmlComponent component(&engine);
    component.setData(kScene, QUrl(QStringLiteral("qrc:/bench/Scene.qml")));
    auto* root = qobject_cast<QQuickItem*>(component.create());
    if (!root) {
        std::fprintf(stderr, "scene failed: %s\n", qPrintable(component.errorString()));
        return 1;
    }
    QQuickWindow window;
    window.resize(1920, 1080);
    root->setParentItem(window.contentItem());
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        return 1;
    // Gives the scene time to finish its queued work before the tiles are counted.
    QTest::qWait(50);

    auto* shell = root->findChild<TvFocusShell*>(QStringLiteral("shell"));
    // A missing shell or registry counts as 0 members, so the test below also guarantees that
    // shell is not null in the loop after it.
    const int members = shell && shell->registry() ? int(shell->registry()->regionMembers("tv-page").size()) : 0;
    if (members != kTiles) {
        std::fprintf(stderr, "expected %d registered tiles, found %d\n", kTiles, members);
        return 1;
    }
    // Start in the middle of the grid, then walk right and back so every move has a target.
    QQuickItem* start = nullptr;
    for (QQuickItem* child : shell->childItems()) {
        auto* core = qobject_cast<FocusItemCore*>(child);
        // Picks card 1000 + 25 - 10 = 1015, which is row 20, column 15, well away from the edges.
        if (core && core->focusId() == QStringLiteral("card:%1").arg(kTiles / 2 + kColumns / 2 - 10))
            start = core;
    }
    if (!start)
        return 1;
    start->forceActiveFocus();
    // Handles what the focus change queued, so it does not fall into the first sample.
    QCoreApplication::processEvents();

    constexpr int kRounds = 400;
    std::vector<double> samples;
    // Two samples a round, 800 in all, reserved up front so that the vector does not grow during
    // the run.
    samples.reserve(kRounds * 2);
    auto* focusedBefore = window.activeFocusItem();
    for (int round = 0; round < kRounds; ++round) {
        for (int key : {Qt::Key_Right, Qt::Key_Left}) {
            const auto begin = std::chrono::steady_clock::now();
            sendKey(&window, key);
            const auto end = std::chrono::steady_clock::now();
            samples.push_back(std::chrono::duration<double, std::milli>(end - begin).count());
        }
        // Let the queued after-frame work of the tiles run between rounds, as frames do.
        if (round % 20 == 0)
            QCoreApplication::processEvents();
    }
    // A different item here means that some move did not do what its opposite undid, so the
    // timings would not describe the intended walk.
    if (window.activeFocusItem() != focusedBefore) {
        std::fprintf(stderr, "focus did not come back to the start tile\n");
        return 1;
    }
    std::sort(samples.begin(), samples.end());
    // Of the 800 sorted samples this takes index 400, and the next line index 760.
    const double median = samples[samples.size() / 2];
    const double p95 = samples[samples.size() * 95 / 100];
    std::printf("directional move among %d tiles: median %.3f ms, p95 %.3f ms (target < %.1f ms) %s\n", kTiles, median,
                p95, kTargetMs, median < kTargetMs ? "meets" : "MISSES");
    // The visual parent set earlier does not own the root, so it is deleted here, while the window
    // and the engine still exist.
    delete root;
    return 0;
}
