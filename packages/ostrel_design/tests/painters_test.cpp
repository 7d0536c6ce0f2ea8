// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "brand_painters.h"
#include "design_test_support.h"
#include "design_theme.h"
#include "frame_clock.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

namespace ostrel {
namespace {

using namespace std::chrono_literals;

// Draws the brand painters in QML scenes under a fake clock and checks grabbed pixels at points
// worked out from the shapes' geometry. A grabbed image does not follow later changes, so the
// tests take a new frame after moving the time or setting a property. The ambient glow also has a
// reference built with QPainter's gradients, against which both the drawn item and the colour
// function are measured. This helper rounds to the nearest pixel, so points can be given in
// fractions; they must lie inside the image.
QColor at(const QImage& image, double x, double y)
{
    return image.pixelColor(int(std::lround(x)), int(std::lround(y)));
}

// Compares channel by channel and leaves alpha out. The default of 12 tells the red D7002B from
// the red D90416, whose blue differs by 21 (0x2B − 0x16); a tolerance of 40 does not.
bool near(QColor actual, QColor expected, int tolerance = 12)
{
    return std::abs(actual.red() - expected.red()) <= tolerance &&
           std::abs(actual.green() - expected.green()) <= tolerance &&
           std::abs(actual.blue() - expected.blue()) <= tolerance;
}

std::string text(QColor c) { return c.name(QColor::HexArgb).toStdString(); }

// The ambient glow's recipe painted the plain way, with QPainter's own gradients, premultiplied.
QImage paintedGlow(QSize size, double t, double i, bool backdrop)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined pixels, and without a backdrop the glows must lie on full
    // transparency.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    const double w = size.width();
    const double h = size.height();
    const double m = std::max(w, h);
    const double a = 2 * std::numbers::pi * t;
    // Clamped because the intensity may exceed 1: at 2 the second glow's peak would be 0.55 × 2 =
    // 1.1.
    auto alpha = [](QColor c, double value) {
        c.setAlphaF(float(std::clamp(value, 0.0, 1.0)));
        return c;
    };
    if (backdrop) {
        QLinearGradient gradient(QPointF(0, 0), QPointF(0, h));
        gradient.setColorAt(0, QColor(0x17, 0x10, 0x0E));
        gradient.setColorAt(0.5, QColor(0x12, 0x0C, 0x0B));
        gradient.setColorAt(1, QColor(0x0C, 0x09, 0x08));
        painter.fillRect(QRectF(0, 0, w, h), gradient);
    }
    // The outer stop is the same colour at alpha 0, so the glow fades to nothing at r and the
    // circle's edge does not show. Later glows blend over earlier ones, so the order of the calls
    // is part of the result.
    auto glow = [&](QPointF c, double r, QColor colour, double peak) {
        QRadialGradient gradient(c, r);
        gradient.setColorAt(0, alpha(colour, peak));
        gradient.setColorAt(1, alpha(colour, 0));
        painter.setPen(Qt::NoPen);
        painter.setBrush(gradient);
        painter.drawEllipse(c, r, r);
    };
    glow({(0.24 + 0.06 * std::sin(a)) * w, (0.16 + 0.05 * std::cos(0.8 * a)) * h}, 0.62 * m, QColor(0xD9, 0x04, 0x16),
         0.18 * i);
    glow({(0.84 + 0.05 * std::cos(0.7 * a)) * w, (0.32 + 0.06 * std::sin(0.9 * a)) * h}, 0.55 * m,
         QColor(0x2E, 0x13, 0x13), 0.55 * i);
    glow({(0.5 + 0.08 * std::sin(0.6 * a + 1)) * w, (0.96 + 0.04 * std::cos(a)) * h}, 0.5 * m, QColor(0xEF, 0x1B, 0x2D),
         0.1 * i);
    // u is t moved on by a quarter and wrapped. The stripe's middle crosses half height at (1.8u −
    // 0.4) × w, from −0.4w towards 1.4w: t = 0.16 gives u = 0.41 and 0.338w, which is x = 135 at a
    // width of 400.
    const double u = std::fmod(t + 0.25, 1.0);
    const double x0 = (1.8 * u - 0.4) * w - 0.5 * w;
    QLinearGradient sheen(QPointF(x0, 0), QPointF(x0 + w, h));
    sheen.setColorAt(0.42, QColor(255, 255, 255, 0));
    sheen.setColorAt(0.5, alpha(Qt::white, 0.04 * i));
    sheen.setColorAt(0.58, QColor(255, 255, 255, 0));
    painter.fillRect(QRectF(0, 0, w, h), sheen);
    // At 400 × 300 the radius is 285: darkening starts 165 from the centre, and at a corner, 250
    // away, the black has an alpha of about 0.28. It does not scale with i, and being last it lies
    // over the sheen too.
    QRadialGradient vignette(QPointF(w / 2, h / 2), 0.95 * std::min(w, h));
    vignette.setColorAt(0.58, QColor(0, 0, 0, 0));
    vignette.setColorAt(1.0, alpha(Qt::black, 0.4));
    painter.fillRect(QRectF(0, 0, w, h), vignette);
    return image;
}

class Painters : public ::testing::Test {
protected:
    // Grabs no image; a test sets its time or properties first and calls frame() when it needs
    // pixels. The black background makes a translucent colour read as colour times alpha.
    bool load(const char* body, QSize size = {400, 300})
    {
        const QByteArray qml =
            QByteArray("import QtQuick\nimport Ostrel.Design\nRectangle { color: \"black\"\n") + body + "\n}";
        const bool ok = h.qml.loadData(qml, {}, size);
        if (!ok)
            ADD_FAILURE() << h.qml.errors().toStdString();
        return ok;
    }
    QImage frame()
    {
        h.qml.settle();
        return h.qml.grab();
    }
    QQuickItem* item(const char* name) { return h.qml.find(QString::fromLatin1(name)); }

    test::DesignHarness h;
};

TEST_F(Painters, BrandLogoIsCentredAndTheInnerShapeTravels)
{
    // A 108 × 50 box: scale 1, the 54-wide logo starts at x = 27.
    ASSERT_TRUE(load(R"(BrandLogoPainter { objectName: "logo"; width: 108; height: 50 })"));
    QImage image = frame();
    const QColor red = QColor::fromRgba(0xFFD7002B);
    EXPECT_TRUE(near(at(image, 40, 25), red)) << text(at(image, 40, 25));
    EXPECT_TRUE(near(at(image, 27 + 32.436, 18.5), Qt::white)) << text(at(image, 59.4, 18.5));
    EXPECT_TRUE(near(at(image, 20, 25), Qt::black)) << "left of the logo";
    EXPECT_TRUE(near(at(image, 88, 25), Qt::black)) << "right of the logo";

    // At 0.48 the inner shape sits 11 left and 12 down at full scale.
    item("logo")->setProperty("progress", 0.48);
    image = frame();
    EXPECT_TRUE(near(at(image, 27 + 32.436 - 11, 18.5 + 12), Qt::white));
    EXPECT_TRUE(near(at(image, 27 + 32.436, 17), red)) << "where the inner shape rested";

    // The pose function is checked without drawing: at 0.22 the shape is already 12 down and
    // shrunk to 0.9, and at the end it is back at full scale.
    const BrandLogoPose mid = brandLogoPose(0.22);
    EXPECT_NEAR(mid.offset.y(), 12, 1e-9);
    EXPECT_NEAR(mid.scale, 0.9, 1e-9);
    EXPECT_NEAR(brandLogoPose(1.0).scale, 1.0, 1e-9);
}

TEST_F(Painters, LoadersShareTheAppWideLoaderPhase)
{
    ASSERT_TRUE(load(R"(
        Row {
            BrandLoader { objectName: "a"; width: 54; height: 50 }
            BrandLoader { objectName: "b"; width: 54; height: 50; loaderStyle: "mono" }
        })"));
    h.advance(850ms);
    auto* a = h.qml.find<QQuickItem>(QStringLiteral("a"))->findChild<BrandLogoPainter*>();
    auto* b = h.qml.find<QQuickItem>(QStringLiteral("b"))->findChild<BrandLogoPainter*>();
    ASSERT_TRUE(a && b);
    // Keeps the next check from passing with both loaders stuck at 0.
    EXPECT_GT(a->progress(), 0);
    EXPECT_DOUBLE_EQ(a->progress(), b->progress());
    // The phase comes from the clock's own time and not from when a loader was made; one loop is
    // 1,700,000 counts. The tolerance of 16 in 1700 is a little under 0.01 of a loop.
    const double expected = double(h.clock.now().count() % 1'700'000) / 1'700'000;
    EXPECT_NEAR(a->progress(), expected, 16.0 / 1700);
    EXPECT_EQ(b->outerColor(), QColor(Qt::white));
    EXPECT_EQ(b->innerColor(), QColor::fromRgba(0xFF2E1313));
}

TEST_F(Painters, SpinnerHeadFollowsTheClockAndFadesBehind)
{
    ASSERT_TRUE(load(R"(DotSpinner { objectName: "spinner"; width: 80; height: 80 })"));
    auto* painter = item("spinner")->findChild<DotSpinnerPainter*>();
    ASSERT_TRUE(painter);
    QImage image = frame();
    // Head 0 is the top dot at full alpha; the one opposite has faded by 4 × 0.75 / 7.
    const QColor top = at(image, 40, 40 - 0.38 * 80);
    const QColor bottom = at(image, 40, 40 + 0.38 * 80);
    EXPECT_GT(top.red(), 230) << text(top);
    // Alpha falls by 0.75 / 7 a dot, so four dots behind the head it is 0.571; over black that
    // gives 245 × 0.571 = 140.
    EXPECT_NEAR(bottom.red(), 245 * (1 - 4 * 0.75 / 7), 14) << text(bottom);
    EXPECT_TRUE(near(at(image, 40, 40), Qt::black)) << "the centre is empty";

    h.advance(260ms); // 125 ms a dot
    // 260 / 125 = 2.08, so the head is at dot 2, a quarter turn from the top with eight dots.
    EXPECT_EQ(painter->headIndex(), 2);
    image = frame();
    EXPECT_GT(at(image, 40 + 0.38 * 80, 40).red(), 230) << "the right dot leads";

    h.context().theme()->setReduceMotion(true);
    h.advance(1000ms);
    EXPECT_EQ(painter->headIndex(), 2) << "still with reduce-motion on";
    // With motion off the frame clock must stop as well, or it would keep ticking for a picture
    // that does not change.
    EXPECT_FALSE(h.context().frameClock().running());
}

TEST_F(Painters, AmbientGlowDriftsAndHoldsStillWithReduceMotion)
{
    ASSERT_TRUE(load(R"(AmbientGlowBackground { objectName: "glow"; anchors.fill: parent })"));
    auto* painter = item("glow")->findChild<AmbientGlowPainter*>();
    ASSERT_TRUE(painter);
    h.advance(6000ms);
    // 6 s of a 24 s loop; the painter moves about once a second, so it may be off by up to 1 / 24.
    EXPECT_NEAR(painter->progress(), 0.25, 1.0 / 24) << "within a step of where the time says";
    // A slow drift: one step a second, each where the time says, over the background gradient.
    int steps = 0;
    QObject::connect(painter, &AmbientGlowPainter::progressChanged, [&steps] { ++steps; });
    h.advance(3000ms);
    EXPECT_GE(steps, 2);
    EXPECT_LE(steps, 4) << "not every frame of the display";
    EXPECT_NEAR(painter->progress(), 9.0 / 24, 1.0 / 24);
    EXPECT_TRUE(painter->backdrop());
    // The drawn frame is the painted recipe, give or take its scaling up.
    const QImage drawn = frame();
    // Uses the progress the painter has, not the 9 / 24 the time says, so a lag within the step
    // does not count as a colour error.
    const QImage painted = paintedGlow({400, 300}, painter->progress(), 1, true);
    for (const QPointF p : {QPointF(200, 150), QPointF(60, 40), QPointF(350, 100), QPointF(100, 260)})
        EXPECT_TRUE(near(at(drawn, p.x(), p.y()), at(painted, p.x(), p.y()), 4))
            << p.x() << "," << p.y() << ": " << text(at(drawn, p.x(), p.y())) << " painted "
            << text(at(painted, p.x(), p.y()));

    // Nothing moves while the window is minimised.
    h.qml.window()->showMinimized();
    h.qml.settle();
    const double minimised = painter->progress();
    h.advance(2000ms);
    EXPECT_DOUBLE_EQ(painter->progress(), minimised);
    EXPECT_FALSE(h.context().frameClock().running());
    h.qml.window()->showNormal();
    h.qml.settle();
    h.advance(500ms);
    // Progress follows the time, which ran on while the window was minimised: 2500 ms have gone by
    // since the value was taken, so a step is due although just 500 ms passed after the window
    // came back.
    EXPECT_NE(painter->progress(), minimised) << "it drifts again once shown";

    h.context().theme()->setReduceMotion(true);
    h.qml.settle();
    // Reduced motion shows a fixed pose, not the one the glow had when it was switched on.
    EXPECT_DOUBLE_EQ(painter->progress(), 0.16);
    h.advance(3000ms);
    EXPECT_DOUBLE_EQ(painter->progress(), 0.16);

    // The brand-red glow's centre at t = 0.16 is warmer than the dark glow's corner.
    const double w = 400, h2 = 300, a = 2 * std::numbers::pi * 0.16;
    const QImage image = frame();
    const QColor redGlow = at(image, (0.24 + 0.06 * std::sin(a)) * w, (0.16 + 0.05 * std::cos(0.8 * a)) * h2);
    EXPECT_GT(redGlow.red(), redGlow.green() + 8) << text(redGlow);
    EXPECT_GT(redGlow.red(), 0x17) << "brighter than the plain background";
    // The vignette darkens the corners.
    EXPECT_LT(at(image, 2, h2 - 2).red() + 0, redGlow.red());
}

// The colour the glow is drawn with, at any point, is the recipe as QPainter paints it.
TEST(AmbientGlowColour, EveryPointIsThePaintedRecipe)
{
    struct Case {
        QSize size;
        double t;
        double intensity;
        bool backdrop;
    };
    // Wide, tall and large sizes, with and without the backdrop; the intensity of 2 reaches the
    // clamping.
    const Case cases[] = {
        {{400, 300}, 0.0, 1, true},       {{400, 300}, 0.16, 1, false}, {{1920, 1080}, 0.61, 1, true},
        {{1920, 1080}, 0.93, 0.7, false}, {{300, 800}, 0.4, 2, true},   {{300, 800}, 0.75, 0.7, true},
        {{1280, 720}, 0.5, 1.5, false},
    };
    for (const Case& c : cases) {
        const QImage painted = paintedGlow(c.size, c.t, c.intensity, c.backdrop);
        int worst = 0;
        for (int y = 0; y < c.size.height(); y += 7) {
            for (int x = 0; x < c.size.width(); x += 11) {
                // Reads the stored value directly, as QImage::pixel() would undo the
                // premultiplication and lose precision at low alpha. The cast needs the 32-bit
                // format that paintedGlow() uses.
                const QRgb premultiplied = reinterpret_cast<const QRgb*>(painted.constScanLine(y))[x];
                const GlowColor got =
                    ambientGlowColorAt(c.size, c.t, c.intensity, c.backdrop, QPointF(x + 0.5, y + 0.5));
                for (const auto& [want, have] : {std::pair{qRed(premultiplied), got.r},
                                                 {qGreen(premultiplied), got.g},
                                                 {qBlue(premultiplied), got.b},
                                                 {qAlpha(premultiplied), got.a}})
                    worst = std::max(worst, std::abs(want - int(std::lround(have * 255))));
            }
        }
        EXPECT_LE(worst, 2) << c.size.width() << "x" << c.size.height() << " t=" << c.t << " i=" << c.intensity
                            << " backdrop=" << c.backdrop;
    }
}

TEST_F(Painters, BlackoutCoversWhileARequestIsHeld)
{
    ASSERT_TRUE(load(R"(
        Rectangle { anchors.fill: parent; color: "#FFD90416" }
        BlackoutRegistry { id: registry; objectName: "registry" }
        BlackoutPainter { objectName: "blackout"; anchors.fill: parent; registry: registry })"));
    auto* registry = h.qml.find<BlackoutRegistry>(QStringLiteral("registry"));
    ASSERT_TRUE(registry);
    EXPECT_TRUE(near(at(frame(), 200, 150), QColor::fromRgba(0xFFD90416)));
    // The request is made in the name of an object, and release() gets the same one. A plain
    // QObject is enough.
    QObject owner;
    registry->request(&owner);
    EXPECT_TRUE(near(at(frame(), 200, 150), Qt::black));
    registry->release(&owner);
    EXPECT_TRUE(near(at(frame(), 200, 150), QColor::fromRgba(0xFFD90416)));
}

TEST_F(Painters, RailMorphTurnsTheIconIntoTheWordmark)
{
    ASSERT_TRUE(load(R"(BrandRailMorph { objectName: "morph"; x: 10; y: 10 })"));
    QQuickItem* morph = item("morph");
    QQuickItem* icon = item("rail-morph:icon");
    QQuickItem* word = item("rail-morph:wordmark");
    ASSERT_TRUE(icon && word);
    EXPECT_DOUBLE_EQ(morph->width(), 34);
    EXPECT_DOUBLE_EQ(icon->opacity(), 1);
    EXPECT_DOUBLE_EQ(icon->scale(), 1);
    EXPECT_DOUBLE_EQ(word->opacity(), 0);
    QImage image = frame();
    // The icon's red frame and its white inner shape.
    EXPECT_TRUE(near(at(image, 10 + 4, 10 + 17), QColor::fromRgba(0xFFD7002B), 30)) << text(at(image, 14, 27));
    // The icon is laid out on a height of 50 and shown at 34, so the point (32.8, 18.5) lands at
    // (22.3, 12.6) inside the morph.
    EXPECT_TRUE(near(at(image, 10 + 34 * 32.8 / 50, 10 + 34 * 18.5 / 50), Qt::white, 30));

    morph->setProperty("expansion", 1.0);
    image = frame();
    EXPECT_NEAR(morph->width(), 69.43, 0.01);
    EXPECT_DOUBLE_EQ(icon->opacity(), 0);
    EXPECT_DOUBLE_EQ(word->opacity(), 1);
    EXPECT_DOUBLE_EQ(word->x(), 0);
    // The wordmark's "o" is brand red, its "l" white, and the icon's inner shape is gone.
    EXPECT_TRUE(near(at(image, 10 + 69.43 * 2.5 / 102.1, 10 + 34 * 28 / 50), QColor::fromRgba(0xFFD90416), 40))
        << text(at(image, 11.7, 29));
    EXPECT_TRUE(near(at(image, 10 + 69.43 * 98.4 / 102.1, 10 + 34 * 30 / 50), Qt::white, 40));

    morph->setProperty("expansion", 0.5);
    // Halfway both are partly visible: the icon shrinks as it fades, and the wordmark is still
    // left of its final place at 0.
    EXPECT_GT(icon->opacity(), 0);
    EXPECT_LT(icon->scale(), 1);
    EXPECT_GT(word->opacity(), 0);
    EXPECT_LT(word->x(), 0);
}

TEST_F(Painters, BrandMarksPickTheirFileByTone)
{
    ASSERT_TRUE(load(R"(
        BrandIcon { objectName: "mono"; size: 50; tone: "mono" }
        BrandIcon { objectName: "low"; x: 100; size: 50; tone: "low" }
        AppLogoMark { objectName: "logo"; y: 100; height: 50; tone: "light" })"));
    DesignTheme* theme = h.context().theme();
    // A tone does not map to the same kind of file for both marks: low has a file of its own for
    // the wordmark, but the icon uses the colour file.
    EXPECT_TRUE(theme->brandAsset("icon", "low").endsWith(u"icon-color.svg"));
    EXPECT_TRUE(theme->brandAsset("icon", "mono").endsWith(u"icon-mono.svg"));
    EXPECT_TRUE(theme->brandAsset("wordmark", "dark").endsWith(u"title-color.svg"));
    EXPECT_TRUE(theme->brandAsset("wordmark", "low").endsWith(u"title-white-low.svg"));
    EXPECT_TRUE(theme->brandAsset("wordmark", "mono").endsWith(u"title-color-white.svg"));
    EXPECT_NEAR(item("logo")->width(), 102.1, 0.01);

    const QImage image = frame();
    EXPECT_TRUE(near(at(image, 6, 25), Qt::white)) << "mono frame";
    EXPECT_TRUE(near(at(image, 33, 18.5), QColor::fromRgba(0xFF2E1313))) << "mono inner";
    EXPECT_TRUE(near(at(image, 106, 25), QColor::fromRgba(0xFFD7002B))) << "a low icon uses the colour file";
    // The wordmark starts at the box's left edge: its "o" is at x 2.5..21.5.
    EXPECT_TRUE(near(at(image, 3.5, 100 + 28), QColor::fromRgba(0xFFD90416), 40)) << text(at(image, 3.5, 128));
}

TEST_F(Painters, IconsAreDrawnByRoleInTheirColour)
{
    ASSERT_TRUE(load(R"(
        Icon { objectName: "play"; name: "icon.play"; width: 48; height: 48; color: "#FFEF1B2D" }
        Icon { objectName: "missing"; name: "icon.../secret"; x: 60; width: 48; height: 48 })"));
    EXPECT_TRUE(item("play")->property("valid").toBool());
    EXPECT_FALSE(item("missing")->property("valid").toBool());
    const QImage image = frame();
    EXPECT_TRUE(near(at(image, 24, 24), QColor::fromRgba(0xFFEF1B2D), 20)) << text(at(image, 24, 24));
    EXPECT_TRUE(near(at(image, 4, 4), Qt::black));
}

TEST(FadeThrough, PageValuesFollowTheirCurves)
{
    test::DesignHarness h;
    ASSERT_TRUE(h.qml.loadData(R"(
        import QtQuick
        import Ostrel.Design
        Item {
            FadeThrough { id: fade }
            property var values: [fade.incomingOpacity(0.2), fade.incomingOpacity(1), fade.incomingScale(0),
                                  fade.outgoingOpacity(0), fade.outgoingOpacity(0.35), fade.incomingOpacity(0.6)]
            property int duration: fade.effectiveDuration
        })"))
        << h.qml.errors().toStdString();
    const QVariantList values = h.qml.root()->property("values").toList();
    ASSERT_EQ(values.size(), 6);
    EXPECT_DOUBLE_EQ(values[0].toDouble(), 0);
    EXPECT_DOUBLE_EQ(values[1].toDouble(), 1);
    EXPECT_DOUBLE_EQ(values[2].toDouble(), 0.97);
    EXPECT_DOUBLE_EQ(values[3].toDouble(), 1);
    EXPECT_DOUBLE_EQ(values[4].toDouble(), 0);
    // The incoming page starts at 0.35, where the outgoing one has reached 0, so the two do not
    // overlap. At 0.6 it is (0.6 − 0.35) / 0.65 = 0.385 of the way, before the curve is applied.
    EXPECT_NEAR(values[5].toDouble(), tokens::curveEmphasized.transform(0.25 / 0.65), 1e-9);
    EXPECT_EQ(h.qml.root()->property("duration").toInt(), 300);
    h.context().theme()->setReduceMotion(true);
    h.qml.settle();
    // The scene's duration is a binding, so the switch reaches it without a reload.
    EXPECT_EQ(h.qml.root()->property("duration").toInt(), 0);
}

} // namespace
} // namespace ostrel
