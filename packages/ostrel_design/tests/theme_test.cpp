// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "app_theme.h"
#include "cubic_curve.h"
#include "design_test_support.h"
#include "design_theme.h"

#include <gtest/gtest.h>

#include <QQuickItem>

namespace ostrel {
namespace {

using tokens::TextRole;

TEST(AppTheme, TvScalesEveryTextRoleByOnePointFifteen)
{
    const AppTheme tv = buildAppTheme(true);
    const AppTheme desktop = buildAppTheme(false);
    // The literal sizes pin the scale for two roles: 48 × 1.15 = 55.2 and 11 × 1.15 = 12.65. The
    // loop below then holds the same ratio for each entry of the role table, and names the role
    // when one fails.
    EXPECT_DOUBLE_EQ(tv.role(TextRole::display1).size, 55.2);
    EXPECT_DOUBLE_EQ(tv.role(TextRole::label3).size, 12.65);
    EXPECT_DOUBLE_EQ(desktop.role(TextRole::display1).size, 48);
    EXPECT_DOUBLE_EQ(desktop.role(TextRole::label3).size, 11);
    for (int i = 0; i < tokens::textRoleCount; ++i)
        EXPECT_DOUBLE_EQ(tv.text[i].size, desktop.text[i].size * 1.15) << tokens::textRoles[i].name;

    // Family, weight, spacing and colour are read from the desktop theme only; the TV theme is
    // compared by size alone in this test.
    const TextStyle& display = desktop.role(TextRole::headline2);
    EXPECT_EQ(display.family, u"SchibstedGrotesk");
    EXPECT_EQ(display.weight, 700);
    EXPECT_DOUBLE_EQ(display.letterSpacing, -0.7);
    const TextStyle& body = desktop.role(TextRole::body3);
    EXPECT_EQ(body.family, u"Inter");
    EXPECT_DOUBLE_EQ(body.letterSpacing, 0);
    EXPECT_EQ(body.color, QColor(0xF5, 0xF5, 0xF5));
}

TEST(AppTheme, ButtonBordersFollowFocusOnlyOnTv)
{
    struct Case {
        bool tv;
        ButtonKind kind;
        bool focused;
        BorderSide expected;
    };
    const QColor white = Qt::white;
    // fromRgba takes alpha in the top byte, so 0x33 is 51 of 255, or 20 % white.
    const QColor white20 = QColor::fromRgba(0x33FFFFFF);
    // On TV an outlined button goes from a 1 wide faint border to a 2.5 wide white one when
    // focused, and a focused filled button gets the same white border. On desktop the two outlined
    // rows expect the same side with and without focus. An empty side stands for no border.
    const Case cases[] = {
        {true, ButtonKind::outlined, true, {white, 2.5}},
        {true, ButtonKind::outlined, false, {white20, 1}},
        {true, ButtonKind::filled, true, {white, 2.5}},
        {true, ButtonKind::text, false, {}},
        {false, ButtonKind::outlined, true, {white20, 1}},
        {false, ButtonKind::outlined, false, {white20, 1}},
        {false, ButtonKind::filled, true, {}},
        {false, ButtonKind::icon, false, {}},
    };
    for (const Case& c : cases) {
        const BorderSide side = buildAppTheme(c.tv).button(c.kind).border(c.focused);
        EXPECT_EQ(side.width, c.expected.width) << c.tv << int(c.kind) << c.focused;
        // The width is compared for every row, but the colour only where a border is expected,
        // since the colour of an absent border has no effect.
        if (!c.expected.none()) {
            EXPECT_EQ(side.color, c.expected.color) << c.tv << int(c.kind) << c.focused;
        }
    }
}

TEST(AppTheme, TvDropsTheBrandRedTints)
{
    // Only alpha matters on TV: at 0 the tint paints nothing, whatever its red, green and blue
    // are.
    EXPECT_EQ(buildAppTheme(true).tints.focus.alpha(), 0);
    EXPECT_EQ(buildAppTheme(true).tints.highlight.alpha(), 0);
    // rgba() packs alpha first, so 0x2E is 46 of 255, about 18 % of the red, and 0x47 is 71 of
    // 255, about 28 %.
    EXPECT_EQ(buildAppTheme(false).tints.focus.rgba(), 0x2ED90416u);
    EXPECT_EQ(buildAppTheme(false).tints.highlight.rgba(), 0x47D90416u);
    EXPECT_EQ(buildAppTheme(true).tints.hover.rgba(), 0x14FFFFFFu);
}

TEST(CubicCurve, MatchesTheToolkitsBezierEasing)
{
    for (const CubicCurve curve :
         {tokens::curveEnter, tokens::curveLeave, tokens::curveEaseIn, tokens::curveEaseOut, tokens::curveEmphasized}) {
        const QEasingCurve easing = curve.toEasingCurve();
        // The bound lies slightly above 1 because adding 0.05 twenty times can round to just past
        // 1, and the end point would then be skipped.
        for (double t = 0; t <= 1.0001; t += 0.05)
            EXPECT_NEAR(curve.transform(t), easing.valueForProgress(t), 2e-3) << t;
    }
    EXPECT_NEAR(tokens::curveEaseIn.transform(0.5), 0.3154, 1e-3);
    // Progress before the interval's start is exactly 0 and after its end exactly 1: 0.05 lies
    // before 0.1, and 0.6 lies after 0.55.
    EXPECT_EQ(tokens::curveEaseIn.interval(0.05, 0.1, 0.55), 0);
    EXPECT_EQ(tokens::curveEaseIn.interval(0.6, 0.1, 0.55), 1);
}

TEST(ThemeQml, ReduceMotionZeroesDurationsAndTvScalesText)
{
    test::DesignHarness h;
    ASSERT_TRUE(h.qml.loadData(R"(
        import QtQuick
        import Ostrel.Design
        Item {
            property int ink: Motion.motionDuration(Theme.durationInk)
            property int overlay: Motion.reduceMotionDuration(Theme.durationOverlayOut)
            property real display: Theme.display1.size
            property real label: Theme.label3.size
            Text { objectName: "title"; text: "Ostrel"; font: Theme.display1.font }
        }
    )")) << h.qml.errors().toStdString();
    QObject* root = h.qml.root();
    // These are the values with reduced motion off and the desktop text sizes. They are the
    // baseline for the second half, which reads the same loaded items again.
    EXPECT_EQ(root->property("ink").toInt(), 200);
    EXPECT_EQ(root->property("overlay").toInt(), 240);
    EXPECT_DOUBLE_EQ(root->property("display").toDouble(), 48);
    EXPECT_EQ(h.qml.find("title")->property("font").value<QFont>().pixelSize(), 48);

    DesignTheme* theme = h.context().theme();
    // Both settings change on the live theme without reloading the QML, so the later checks pass
    // only if the bindings are evaluated again.
    theme->setReduceMotion(true);
    theme->setSurface(QStringLiteral("tv"));
    h.qml.settle();
    EXPECT_EQ(root->property("ink").toInt(), 0);
    EXPECT_EQ(root->property("overlay").toInt(), 0);
    EXPECT_DOUBLE_EQ(root->property("display").toDouble(), 55.2);
    EXPECT_DOUBLE_EQ(root->property("label").toDouble(), 12.65);
    // QFont holds its pixel size as an integer, so the title shows 55 while the theme's own size
    // stays at 55.2.
    EXPECT_EQ(h.qml.find("title")->property("font").value<QFont>().pixelSize(), 55);
    EXPECT_TRUE(theme->tv());
}

TEST(ThemeQml, TheFocusLayerFollowsReduceMotion)
{
    test::DesignHarness h;
    ASSERT_TRUE(h.qml.loadData(R"(
        import QtQuick
        import Ostrel.Design.Focus
        Item {
            property int focusMs: FocusLook.focusDuration
            property int hoverMs: FocusLook.hoverDuration
        }
    )")) << h.qml.errors().toStdString();
    // The focus duration is read before and after the switch, which shows that it changes in
    // place; the hover duration is checked only in the reduced state.
    EXPECT_EQ(h.qml.root()->property("focusMs").toInt(), 120);
    h.context().theme()->setReduceMotion(true);
    h.qml.settle();
    EXPECT_EQ(h.qml.root()->property("focusMs").toInt(), 0);
    EXPECT_EQ(h.qml.root()->property("hoverMs").toInt(), 0);
}

} // namespace
} // namespace ostrel
