// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

// The program's window with the app running in it, drawn by OpenGL under an X server (xvfb with
// Mesa's software renderer), on each surface: keys lead from home to the settings and back.
#include "folders/folders.h"
#include "main_window.h"
#include "settings/local_settings_store.h"
#include "shell/app_entry.h"
#include "shell/app_shell_state.h"
#include "support/temp_dir.h"
#include "support/wait_for.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QGuiApplication>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QtTest/QTest>

using namespace ostrel;

namespace {

// Software OpenGL on a loaded machine draws slowly: the waits are generous, never the asserts.
constexpr int glWaitMs = 30'000;

struct Case {
    const char* name;
    const char* surface; // stored override, empty for none
    QSize size;
    // Presses that reach the Settings destination from the start, then the key that goes back.
    std::vector<Qt::Key> toSettings;
    Qt::Key back;
    const char* settingsControl;
};

// Screens loaded by the page stack hang in the item tree only, not under their loaders.
QQuickItem* named(QQuickItem* root, const char* name)
{
    if (!root)
        return nullptr;
    for (QQuickItem* child : root->childItems()) {
        if (child->objectName() == QLatin1String(name))
            return child;
        if (QQuickItem* found = named(child, name))
            return found;
    }
    return nullptr;
}

void shot(QQuickWindow& window, const QString& name)
{
    const QString dir = QStringLiteral(OSTREL_SCREENSHOT_DIR "/ShellScreens");
    QDir().mkpath(dir);
    window.grabWindow().save(dir + QLatin1Char('/') + name + QStringLiteral(".png"));
}

} // namespace

TEST(ShellScreens, OnEachSurfaceKeysLeadFromHomeToSettingsAndBack)
{
    if (QGuiApplication::platformName() == QLatin1String("offscreen"))
        GTEST_SKIP() << "needs an X server (the test runs under xvfb-run)";
    QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
    const std::vector<Case> cases = {
        {"desktop-979",
         "",
         QSize(979, 640),
         {Qt::Key_Tab, Qt::Key_Tab, Qt::Key_Tab, Qt::Key_Tab},
         Qt::Key_Escape,
         "desktop-header:settings"},
        {"desktop-980",
         "",
         QSize(980, 640),
         {Qt::Key_Tab, Qt::Key_Tab, Qt::Key_Tab, Qt::Key_Tab},
         Qt::Key_Escape,
         "desktop-header:settings"},
        {"mobile", "mobile", QSize(420, 800), {Qt::Key_Tab}, Qt::Key_Escape, "mobile-nav-item-/settings"},
        {"tv",
         "tv",
         QSize(1280, 720),
         {Qt::Key_Left, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down},
         Qt::Key_Escape,
         "rail:settings"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir dir;
        ScopedFoldersRoot root(dir.path());
        MainWindow window;
        AppShell app(window.engineViewController().embedding());
        if (*c.surface)
            app.preferences().setText(settings_keys::surfaceOverride, QString::fromLatin1(c.surface));
        // A returning user: terms accepted, onboarding done.
        app.preferences().setText(settings_keys::legalAcceptedVersion, QStringLiteral("2026-09-30"));
        app.preferences().setText(QStringLiteral("onboarding.progress.v2"), QStringLiteral("{\"completed\":true}"));
        test::waitFor(runAppShell(&app));
        ASSERT_NE(app.root(), nullptr);
        ASSERT_EQ(window.rendererInterface()->graphicsApi(), QSGRendererInterface::OpenGL);
        window.showNormal();
        window.resize(c.size);
        AppShellState* state = nullptr;
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return (state = app.root()->findChild<AppShellState*>()) != nullptr; }, glWaitMs));
        ASSERT_TRUE(QTest::qWaitFor([&] { return app.root()->size() == QSizeF(c.size); }, glWaitMs))
            << app.root()->width() << "x" << app.root()->height();
        ASSERT_TRUE(QTest::qWaitFor([&] { return named(app.root(), "route:home") != nullptr; }, glWaitMs));
        // No control of the app lies under the window's own buttons (the top left 106 x 68).
        for (const char* control : {"mobile:home", "desktop-header:home", "rail:home", "tv-rail:brand"}) {
            if (QQuickItem* item = named(app.root(), control))
                EXPECT_FALSE(
                    item->mapRectToScene(QRectF(0, 0, item->width(), item->height())).intersects(QRectF(0, 0, 106, 68)))
                    << control;
        }
        QTest::qWait(400);
        // On TV the current section's rail item holds focus while the page offers none, once the
        // home has settled (until then its loading anchor keeps the focus in the page).
        if (QLatin1String(c.surface) == QLatin1String("tv")) {
            EXPECT_TRUE(QTest::qWaitFor(
                [&] {
                    return window.activeFocusItem() &&
                           window.activeFocusItem()->objectName() == QStringLiteral("rail:home");
                },
                glWaitMs))
                << (window.activeFocusItem() ? qPrintable(window.activeFocusItem()->objectName()) : "no focus");
        }
        shot(window, QStringLiteral("%1-home").arg(QLatin1String(c.name)));

        // Walk to the Settings destination (Tab stops or arrows on TV) and take it.
        QQuickItem* settings = named(app.root(), c.settingsControl);
        ASSERT_NE(settings, nullptr);
        window.requestActivate();
        for (Qt::Key key : c.toSettings) {
            if (settings->hasActiveFocus())
                break;
            QTest::keyClick(&window, key);
            QTest::qWait(50);
        }
        for (int i = 0; i < 8 && !settings->hasActiveFocus(); ++i) {
            QTest::keyClick(&window, c.toSettings.back());
            QTest::qWait(50);
        }
        ASSERT_TRUE(settings->hasActiveFocus());
        QTest::keyClick(&window, Qt::Key_Return);
        ASSERT_TRUE(QTest::qWaitFor([&] { return state->path() == u"/settings"; }, glWaitMs))
            << state->path().toStdString();
        ASSERT_TRUE(QTest::qWaitFor([&] { return named(app.root(), "route:settings") != nullptr; }, glWaitMs));
        QTest::qWait(600);
        shot(window, QStringLiteral("%1-settings").arg(QLatin1String(c.name)));

        QTest::keyClick(&window, c.back);
        ASSERT_TRUE(QTest::qWaitFor([&] { return state->path() == u"/home"; }, glWaitMs))
            << state->path().toStdString();
        QTest::qWait(600);
        shot(window, QStringLiteral("%1-back-home").arg(QLatin1String(c.name)));

        // In full screen the window's buttons leave, and the top bar gives back their room.
        if (QQuickItem* desktop = named(app.root(), "desktop-shell")) {
            EXPECT_EQ(desktop->property("windowButtonsRoom").toDouble(), 104);
            window.showFullScreen();
            EXPECT_TRUE(
                QTest::qWaitFor([&] { return desktop->property("windowButtonsRoom").toDouble() == 0; }, glWaitMs));
            window.showNormal();
            EXPECT_TRUE(
                QTest::qWaitFor([&] { return desktop->property("windowButtonsRoom").toDouble() == 104; }, glWaitMs));
        }
    }
}
