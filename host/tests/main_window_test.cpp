// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "clock/fake_clock.h"
#include "engine_view_controller.h"
#include "folders/folders.h"
#include "main_window.h"
#include "shell/app_entry.h"
#include "support/temp_dir.h"
#include "support/wait_for.h"
#include "window/window_manager.h"

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QFileInfo>
#include <QImage>
#include <QScreen>

using namespace ostrel;

namespace {

// Searches the chrome's object tree by object name. Null means either no chrome or no such item,
// so callers assert on the result before using it.
QQuickItem* item(const MainWindow& window, const char* name)
{
    return window.chrome() ? window.chrome()->findChild<QQuickItem*>(QString::fromLatin1(name)) : nullptr;
}

} // namespace

TEST(MainWindow, OpensFramelessWithItsMinimumSizeServicesAndLaidOutButtons)
{
    MainWindow window;
    EXPECT_EQ(window.minimumSize(), QSize(720, 480));
    EXPECT_TRUE(window.flags().testFlag(Qt::FramelessWindowHint));
    EXPECT_EQ(window.engineViewController().windowManager().window(), &window);
    // The comparison covers order as well as content, so adding, removing or moving a plugin means
    // changing this list too.
    EXPECT_EQ(window.engineViewController().pluginKeys(),
              (QStringList{"ConnectivityMonitorPlugin", "SecureStorePlugin", "MediaEngineLibrariesPlugin",
                           "MediaEngineVideoPlugin", "PackageInfoPlugin", "FoldersPlugin", "ScreenInfoPlugin",
                           "CrashReportsPlugin", "PreferencesPlugin", "SqlitePlugin", "UrlOpenerPlugin",
                           "WakeLockPlugin", "WindowManagerPlugin"}));

    QQuickItem* strip = item(window, "window:title-strip");
    ASSERT_NE(strip, nullptr);
    EXPECT_EQ(strip->y(), 0);
    EXPECT_EQ(strip->height(), 68);
    // The buttons sit 20 from the strip's left edge, 36 apart, centred in its 68 pixels.
    const char* names[] = {"window:close", "window:minimise", "window:zoom"};
    // The left edges come out at x = 20, 56 and 92; a top of 20 in a strip of 68 leaves 28 for a
    // centred button.
    for (int i = 0; i < 3; ++i) {
        QQuickItem* button = item(window, names[i]);
        ASSERT_NE(button, nullptr) << names[i];
        EXPECT_EQ(button->mapToItem(strip, QPointF(0, 0)), QPointF(20 + 36 * i, 20)) << names[i];
    }
}

TEST(MainWindow, TheButtonsLeaveInFullScreenAndTheirRequestsReachTheWindow)
{
    MainWindow window;
    window.show();
    QQuickItem* close = item(window, "window:close");
    ASSERT_NE(close, nullptr);
    EXPECT_TRUE(close->isVisible());

    window.showFullScreen();
    // Lets the pending window events run before the controls are read; the same is done after each
    // later change of window state.
    QCoreApplication::processEvents();
    EXPECT_TRUE(window.controls().isFullScreen());
    EXPECT_FALSE(close->isVisible());
    window.showNormal();
    QCoreApplication::processEvents();
    EXPECT_FALSE(window.controls().isFullScreen());
    EXPECT_TRUE(close->isVisible());

    // A hidden title bar with hidden buttons takes them away.
    WindowManager& manager = window.engineViewController().windowManager();
    // The second argument says whether the buttons stay. No events are processed before the
    // checks, so the change has to take effect within the call.
    manager.setTitleBarStyle(TitleBarStyle::hidden, false);
    EXPECT_FALSE(close->isVisible());
    manager.setTitleBarStyle(TitleBarStyle::hidden, true);
    EXPECT_TRUE(close->isVisible());

    // The app's own top bar takes over moving the window: the strip no longer drags.
    EXPECT_TRUE(window.controls().stripDragEnabled());
    manager.setAppOwnsTitleArea(true);
    EXPECT_FALSE(window.controls().stripDragEnabled());
    manager.setAppOwnsTitleArea(false);
    EXPECT_TRUE(window.controls().stripDragEnabled());

    // One request serves both ways: the first maximises the window, the second restores it.
    window.controls().requestMaximiseToggle();
    QCoreApplication::processEvents();
    EXPECT_TRUE(window.windowStates().testFlag(Qt::WindowMaximized));
    window.controls().requestMaximiseToggle();
    QCoreApplication::processEvents();
    EXPECT_FALSE(window.windowStates().testFlag(Qt::WindowMaximized));
    // Comes last because it takes the window off the screen; the object itself lives until the
    // test ends.
    window.controls().requestClose();
    QCoreApplication::processEvents();
    EXPECT_FALSE(window.isVisible());
}

TEST(MainWindow, RunsTheAppMaximisedAndDraws)
{
    test::TempDir dir;
    // Declared before the window, so the temporary root is in place while the window and the app
    // are built and is lifted only after both are destroyed.
    ScopedFoldersRoot root(dir.path());
    MainWindow window;
    EngineViewController& controller = window.engineViewController();
    {
        // The shell works on the embedding of the window's controller, so it must be destroyed
        // before the window; the inner block ends its life first.
        AppShell shell(controller.embedding());
        // Waits for the start to finish. The test itself never shows, titles or maximises the
        // window, so the checks below see what the run did.
        test::waitFor(runAppShell(&shell));

        EXPECT_EQ(window.title(), QStringLiteral("Ostrel"));
        EXPECT_TRUE(window.isVisible());
        EXPECT_TRUE(window.windowStates().testFlag(Qt::WindowMaximized));
        // Maximised means filling the screen's available area, which leaves out room reserved by
        // the desktop, such as panels.
        EXPECT_EQ(window.geometry(), window.screen()->availableGeometry());
        EXPECT_EQ(window.minimumSize(), QSize(720, 480));
        ASSERT_NE(shell.root(), nullptr);
        // The window's resize reaches its items through the event loop.
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
        EXPECT_EQ(shell.root()->size(), QSizeF(window.size()));

        // The picture is saved where the run asks, so a person can look at it.
        const QImage picture = window.grabWindow();
        // Stops here on an empty picture, since saving it would fail with a less telling message.
        ASSERT_FALSE(picture.isNull());
        // Unset and empty both fall back to the test's temporary folder. A folder named here must
        // already exist, because QImage::save does not create one; "/tmp/shots" gives
        // "/tmp/shots/main_window.png".
        const QString target = qEnvironmentVariable("OSTREL_SCREENSHOT_DIR");
        const QString path = (target.isEmpty() ? dir.path() : target) + QStringLiteral("/main_window.png");
        ASSERT_TRUE(picture.save(path));
        EXPECT_GT(QFileInfo(path).size(), 0);
    }
}
