#include "support/qml_harness.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <QFileInfo>

using ostrel::test::QmlHarness;

TEST(MainWindow, OpensTitledOstrelWithItsMinimumSizeAndDraws)
{
    QmlHarness harness;
    ASSERT_TRUE(harness.load(QUrl(QStringLiteral("qrc:/Ostrel/Shell/qml/Main.qml")))) << harness.errors().toStdString();
    QQuickWindow* window = harness.window();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->title(), QStringLiteral("Ostrel"));
    EXPECT_EQ(window->minimumSize(), QSize(720, 480));
    EXPECT_TRUE(window->isVisible());

    // The picture is saved where the run asks, so a person can look at it.
    const QString dir = qEnvironmentVariable("OSTREL_SCREENSHOT_DIR");
    ostrel::test::TempDir temp;
    const QString path = (dir.isEmpty() ? temp.path() : dir) + QStringLiteral("/main_window.png");
    ASSERT_TRUE(harness.savePng(path));
    EXPECT_GT(QFileInfo(path).size(), 0);
}
