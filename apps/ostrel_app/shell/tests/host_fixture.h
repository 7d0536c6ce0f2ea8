// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include "clock/fake_clock.h"
#include "folders/folders.h"
#include "preferences/preferences.h"
#include "shell/app_startup.h"
#include "support/temp_dir.h"
#include "window/window_manager.h"

#include <gtest/gtest.h>

#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>

#include <memory>

namespace ostrel {

// A window and an engine as the host gives them, with the app's folders in a temporary place.
struct HostFixture : ::testing::Test {
    HostFixture()
    {
        // As the host does: the App's QML modules are found in its resources.
        engine.addImportPath(QStringLiteral("qrc:/"));
        view->setParentItem(window.contentItem());
        view->setSize(QSizeF(1000, 700));
        windowManager.registerWindow(&window);
        windowManager.setWindowManagerProbe([] { return false; });
    }

    void store(const QString& key, const QString& value)
    {
        Preferences preferences(appPreferencesPath());
        preferences.setText(key, value);
        preferences.flush();
    }

    test::TempDir dir;
    ScopedFoldersRoot root{dir.path()};
    FakeClock clock;
    FakeScheduler scheduler{clock};
    QQmlEngine engine;
    QQuickWindow window;
    WindowManager windowManager;
    std::unique_ptr<QQuickItem> view = std::make_unique<QQuickItem>();
};

} // namespace ostrel
