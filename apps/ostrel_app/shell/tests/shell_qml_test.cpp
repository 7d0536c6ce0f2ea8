#include "shell_fixture.h"

#include <gtest/gtest.h>

using namespace ostrel;
using test::ShellFixture;

namespace {

TEST(DesktopShell, KeysLeadFromHomeToSettingsAndBackAndEscapeOnHomeAsksToQuitOnce)
{
    ShellFixture shell(AppSurface::desktop);
    ASSERT_TRUE(shell.loaded) << shell.harness.errors().toStdString();
    ASSERT_TRUE(shell.state);
    ASSERT_TRUE(shell.find("route:home"));
    ASSERT_TRUE(shell.find("desktop-search-shell"));
    shell.shot(QStringLiteral("DesktopShell"), QStringLiteral("home-1280"));

    // Tab walks the bar: wordmark, Home, Live, Settings.
    QQuickItem* settings = shell.find("desktop-header:settings");
    ASSERT_TRUE(settings);
    for (int i = 0; i < 6 && !settings->hasActiveFocus(); ++i)
        shell.harness.sendKey(Qt::Key_Tab);
    ASSERT_TRUE(settings->hasActiveFocus());
    shell.harness.sendKey(Qt::Key_Return);
    EXPECT_EQ(shell.state->path(), QStringLiteral("/settings"));
    shell.advance(1000);
    ASSERT_TRUE(shell.find("route:settings"));
    shell.shot(QStringLiteral("DesktopShell"), QStringLiteral("settings"));

    shell.harness.sendKey(Qt::Key_Escape);
    EXPECT_EQ(shell.state->path(), QStringLiteral("/home"));
    shell.harness.sendKey(Qt::Key_Escape);
    EXPECT_TRUE(shell.state->quitDialogOpen());
    QQuickItem* dialog = shell.find("quit-dialog");
    ASSERT_TRUE(dialog);
    EXPECT_TRUE(dialog->isVisible());
    shell.shot(QStringLiteral("DesktopShell"), QStringLiteral("quit-dialog"));
    // Escape inside the dialog dismisses it: no second dialog, no quit.
    shell.harness.sendKey(Qt::Key_Escape);
    EXPECT_FALSE(shell.state->quitDialogOpen());
    EXPECT_EQ(shell.state->path(), QStringLiteral("/home"));
}

TEST(DesktopShell, CompactBelow980)
{
    for (const int width : {979, 980}) {
        ShellFixture shell(AppSurface::desktop, {}, QSize(width, 700));
        ASSERT_TRUE(shell.loaded) << shell.harness.errors().toStdString();
        QQuickItem* frame = shell.find("desktop-shell");
        ASSERT_TRUE(frame);
        EXPECT_EQ(frame->property("compact").toBool(), width < 980);
        shell.shot(QStringLiteral("DesktopShell"), QStringLiteral("home-%1").arg(width));
    }
}

} // namespace
