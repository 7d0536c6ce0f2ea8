#include "clock/fake_clock.h"
#include "engine_view_controller.h"
#include "folders/folders.h"
#include "main_window.h"
#include "shell/app_entry.h"
#include "support/temp_dir.h"
#include "support/wait_for.h"
#include "title_strip_layout.h"
#include "window/window_manager.h"

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QFileInfo>
#include <QImage>
#include <QScreen>

using namespace ostrel;

namespace {

QQuickItem* item(const MainWindow& window, const char* name)
{
    return window.chrome() ? window.chrome()->findChild<QQuickItem*>(QString::fromLatin1(name)) : nullptr;
}

TitleStripGeometry geometryAt(qreal stripY, qreal stripHeight, qreal firstX, qreal spacing, qreal y, qreal side = 28)
{
    TitleStripGeometry geometry;
    geometry.strip = QRectF(0, stripY, 1280, stripHeight);
    for (int i = 0; i < 3; ++i)
        geometry.buttons[i] = QRectF(firstX + i * spacing, y, side, side);
    return geometry;
}

} // namespace

TEST(TitleStripLayout, PutsTheStripOnTopAndTheButtonsTwentyFromItsEdge)
{
    // Freshly loaded: side by side from 0, 36 apart, at the top.
    const TitleStripMoves moves = layoutTitleStrip(geometryAt(0, 30, 0, 36, 0), false);
    ASSERT_TRUE(moves.strip);
    // 68 high from the top edge: in a 480 high window its lower edge is 412 above the bottom.
    EXPECT_EQ(*moves.strip, QRectF(0, 0, 1280, 68));
    EXPECT_EQ(480 - moves.strip->bottom(), 412);
    EXPECT_EQ(moves.buttonOrigins[0], QPointF(20, 20));
    EXPECT_EQ(moves.buttonOrigins[1], QPointF(56, 20));
    EXPECT_EQ(moves.buttonOrigins[2], QPointF(92, 20));

    // Halves round away from zero: (68 - 13) / 2 = 27.5 gives 28.
    EXPECT_EQ(layoutTitleStrip(geometryAt(0, 68, 0, 20, 0, 13), false).buttonOrigins[0], QPointF(20, 28));
}

TEST(TitleStripLayout, SetsNothingTwiceAndNothingInFullScreen)
{
    EXPECT_TRUE(layoutTitleStrip(geometryAt(0, 68, 20, 36, 20), false).isEmpty());
    EXPECT_TRUE(layoutTitleStrip(geometryAt(5, 30, 0, 36, 0), true).isEmpty());
    // Only what differs moves.
    const TitleStripMoves moves = layoutTitleStrip(geometryAt(0, 68, 20, 36, 20), false);
    EXPECT_FALSE(moves.strip);
}

TEST(MainWindow, OpensFramelessWithItsMinimumSizeServicesAndLaidOutButtons)
{
    MainWindow window;
    EXPECT_EQ(window.minimumSize(), QSize(720, 480));
    EXPECT_TRUE(window.flags().testFlag(Qt::FramelessWindowHint));
    EXPECT_EQ(window.engineViewController().windowManager().window(), &window);
    EXPECT_EQ(window.engineViewController().pluginKeys(),
              (QStringList{"ConnectivityMonitorPlugin", "SecureStorePlugin", "MediaEngineLibrariesPlugin",
                           "MediaEngineVideoPlugin", "PackageInfoPlugin", "FoldersPlugin", "ScreenInfoPlugin",
                           "CrashReportsPlugin", "PreferencesPlugin", "SqlitePlugin", "UrlOpenerPlugin",
                           "WakeLockPlugin", "WindowManagerPlugin"}));

    QQuickItem* strip = item(window, "window:title-strip");
    ASSERT_NE(strip, nullptr);
    EXPECT_EQ(strip->y(), 0);
    EXPECT_EQ(strip->height(), 68);
    const char* names[] = {"window:close", "window:minimise", "window:zoom"};
    for (int i = 0; i < 3; ++i) {
        QQuickItem* button = item(window, names[i]);
        ASSERT_NE(button, nullptr) << names[i];
        EXPECT_EQ(button->position(), QPointF(20 + 36 * i, 20)) << names[i];
    }
}

TEST(MainWindow, KeepsTheButtonsInFullScreenAndLaysThemOutWhenLeavingIt)
{
    MainWindow window;
    window.show();
    QQuickItem* close = item(window, "window:close");
    ASSERT_NE(close, nullptr);

    window.showFullScreen();
    QCoreApplication::processEvents();
    close->setPosition(QPointF(3, 3));
    window.layoutTrafficLights();
    EXPECT_EQ(close->position(), QPointF(3, 3));

    window.showNormal();
    QCoreApplication::processEvents();
    EXPECT_EQ(close->position(), QPointF(20, 20));

    close->setPosition(QPointF(4, 4));
    window.resize(900, 600);

    // The resize reaches the window's items as an event (on X11, from the server).
    QDeadlineTimer deadline(2000);
    while (window.contentItem()->width() != 900 && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(window.contentItem()->width(), 900);
    EXPECT_EQ(close->position(), QPointF(20, 20));
}

TEST(MainWindow, RunsTheAppMaximisedAndDraws)
{
    test::TempDir dir;
    ScopedFoldersRoot root(dir.path());
    MainWindow window;
    EngineViewController& controller = window.engineViewController();
    {
        AppShell shell(controller.embedding());
        test::waitFor(runAppShell(shell));

        EXPECT_EQ(window.title(), QStringLiteral("Ostrel"));
        EXPECT_TRUE(window.isVisible());
        EXPECT_TRUE(window.windowStates().testFlag(Qt::WindowMaximized));
        EXPECT_EQ(window.geometry(), window.screen()->availableGeometry());
        EXPECT_EQ(window.minimumSize(), QSize(720, 480));
        ASSERT_NE(shell.root(), nullptr);
        // The window's resize reaches its items through the event loop.
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
        EXPECT_EQ(shell.root()->size(), QSizeF(window.size()));

        // The picture is saved where the run asks, so a person can look at it.
        const QImage picture = window.grabWindow();
        ASSERT_FALSE(picture.isNull());
        const QString target = qEnvironmentVariable("OSTREL_SCREENSHOT_DIR");
        const QString path = (target.isEmpty() ? dir.path() : target) + QStringLiteral("/main_window.png");
        ASSERT_TRUE(picture.save(path));
        EXPECT_GT(QFileInfo(path).size(), 0);
    }
}
