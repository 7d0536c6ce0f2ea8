// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

class QQmlEngine;
class QQuickItem;

namespace ostrel {

class WindowManager;

// What the host program gives the App to run in: its QML engine, the item of its window that
// the App's screens fill, and the manager of that window. All outlive the App's run.
struct AppEmbedding {
    QQmlEngine* engine = nullptr;
    QQuickItem* view = nullptr;
    WindowManager* windowManager = nullptr;
};

} // namespace ostrel
