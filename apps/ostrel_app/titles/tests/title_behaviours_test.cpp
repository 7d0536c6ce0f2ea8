// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "clock/fake_clock.h"
#include "design_context.h"
#include "design_theme.h"
#include "support/qml_harness.h"
#include "tv_background_registries.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include <QElapsedTimer>
#include <QFont>
#include <QMetaObject>
#include <QQuickItem>
#include <QtTest/QTest>

using namespace ostrel;

namespace {

TEST(TitleLogo, WithoutALogoTheTitleShowsAtOnceOrAfter600msWhenTheLogoIsAwaited)
{
    // Each row states whether the text is visible at the start, after 599 ms and after 600 ms.
    struct Case {
        bool wait;
        const char* logo;
        bool textAt0;
        bool textAt599;
        bool textAt600;
    } cases[] = {
        {false, "", true, true, true},
        {true, "", false, false, true},
        // A logo that cannot load falls back to the text.
        {true, "file:///nonexistent/logo.png", true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.logo) + (c.wait ? " waiting" : ""));
        // Clock and scheduler are declared before the harness, so they are destroyed after it and
        // outlive the QML items that run on them.
        FakeClock clock;
        FakeScheduler scheduler(clock);
        test::QmlHarness harness;
        // The fake time has to be in place before loadData, because the wait for a logo begins as
        // soon as the item exists.
        DesignContext::of(&harness.engine())->useTime(clock, scheduler);
        ASSERT_TRUE(harness.loadData(R"(
            import QtQuick
            import Ostrel.Titles
            TitleLogo { width: 400; height: 80; title: "The Long Title" })",
                                     {{"logoPending", c.wait}, {"logoUrl", QString::fromLatin1(c.logo)}},
                                     QSize(400, 80)))
            << harness.errors().toStdString();
        auto* text = harness.find<QQuickItem>(QStringLiteral("title-logo:text"));
        ASSERT_TRUE(text);
        // Loading the missing file fails in real time, which the fake clock does not drive. The
        // text is therefore awaited with a real timeout first; the fake time is still 0 when the
        // first check runs.
        if (*c.logo)
            ASSERT_TRUE(QTest::qWaitFor([&] { return text->isVisible(); }, 2000));
        EXPECT_EQ(text->isVisible(), c.textAt0);
        // Two steps, 599 ms and then 1 ms, pin the limit to exactly 600.
        scheduler.advance(Millis(599));
        EXPECT_EQ(text->isVisible(), c.textAt599);
        scheduler.advance(Millis(1));
        EXPECT_EQ(text->isVisible(), c.textAt600);
        // A new title waits again.
        if (c.wait && !*c.logo) {
            // The text is visible at this point, so the change of title has to hide it at once and
            // start a full new wait.
            harness.root()->setProperty("title", QStringLiteral("Another"));
            EXPECT_FALSE(text->isVisible());
            scheduler.advance(Millis(600));
            EXPECT_TRUE(text->isVisible());
        }
    }
}

// A logo that cannot load gives way to its fallback; one that loads (or is still loading) never
// shows it, and fades in once loaded.
TEST(LogoImage, AFailingLogoShowsItsFallbackInItsPlace)
{
    // An inline picture, so the successful case needs neither a file nor a network.
    const QString loads = QStringLiteral("data:image/svg+xml;utf8,<svg xmlns='http://www.w3.org/2000/svg' "
                                         "width='40' height='20'><rect width='40' height='20' fill='red'/></svg>");
    for (const auto& [url, fails] :
         {std::pair{QStringLiteral("file:///nonexistent/logo.png"), true}, std::pair{loads, false}}) {
        SCOPED_TRACE(fails ? "failing" : "loading");
        test::QmlHarness harness;
        ASSERT_TRUE(harness.loadData(R"(
            import QtQuick
            import Ostrel.Titles
            LogoImage {
                maxWidth: 200; maxHeight: 80
                fallback: Text { objectName: "logo-fallback"; text: "Title" }
            })",
                                     {{"url", url}}, QSize(200, 80)))
            << harness.errors().toStdString();
        auto* root = qobject_cast<QQuickItem*>(harness.root());
        ASSERT_TRUE(root);
        // Loading is asynchronous; the checks below make sense only once the status has settled on
        // loaded or failed.
        ASSERT_TRUE(QTest::qWaitFor([&] { return root->property("status").toInt() != 2; }, 2000)); // not Loading
        EXPECT_EQ(root->property("failed").toBool(), fails);
        // A loaded logo fades in over its 200 ms; a failed one leaves its fallback whole.
        if (!fails)
            EXPECT_LT(root->opacity(), 1);
        // Both cases end fully opaque: the loaded logo after its fade, the failed one without any.
        EXPECT_TRUE(QTest::qWaitFor([&] { return root->opacity() == 1; }, 2000));
        // The item keeps the 200 by 80 box in both cases, although the picture itself is 40 by 20,
        // so the layout around it does not jump.
        EXPECT_EQ(root->width(), 200);
        EXPECT_EQ(root->height(), 80);
        // Lets a few more frames pass, so that a fallback created or removed late would still be
        // caught by the next check.
        harness.settle(20);
        EXPECT_EQ(harness.find<QQuickItem>(QStringLiteral("logo-fallback")) != nullptr, fails);
    }
}

// Without a logo the title is a heading of the app: in the theme's display face, not the
// system's fallback.
TEST(TitleLogo, TheTitleTextIsInTheThemesDisplayFace)
{
    // The wrapper exposes the theme's own font family as a property. The test compares against
    // that and names no font, so a change of typeface does not break it.
    test::QmlHarness harness;
    ASSERT_TRUE(harness.loadData(R"(
        import QtQuick
        import Ostrel.Design
        import Ostrel.Titles
        Item {
            property string display: Theme.display1.font.family
            TitleLogo { width: 400; height: 80; title: "The Long Title" }
        })",
                                 {}, QSize(400, 80)))
        << harness.errors().toStdString();
    auto* text = harness.find<QQuickItem>(QStringLiteral("title-logo:text"));
    ASSERT_TRUE(text);
    const QString display = harness.root()->property("display").toString();
    // Without this, two empty family names would compare equal and the test would prove nothing.
    ASSERT_FALSE(display.isEmpty());
    EXPECT_EQ(text->property("font").value<QFont>().family(), display);
}

TEST(DetailsMetrics, TheTvTitleAreaAndThePhonesMarginFollowTheSpaceGiven)
{
    test::QmlHarness harness;
    // The metrics are reached through two small functions on the root item, since invokeMethod
    // needs an object that has the method.
    ASSERT_TRUE(harness.loadData(R"(
        import QtQuick
        import Ostrel.Titles
        Item {
            function hero(h, screen) { return DetailsMetrics.tvHeroHeight(h, screen) }
            function side(w) { return DetailsMetrics.detailsSidePadding(w) }
        })",
                                 {}, QSize(10, 10)))
        << harness.errors().toStdString();
    // Untyped QML functions take and return QVariant, hence the wrapping on both sides. An invalid
    // second argument selects the one-argument call. A call that fails leaves out empty, which
    // reads as 0 and matches none of the expected values.
    const auto call = [&](const char* name, QVariant a, QVariant b = {}) {
        QVariant out;
        if (b.isValid())
            QMetaObject::invokeMethod(harness.root(), name, Q_RETURN_ARG(QVariant, out), Q_ARG(QVariant, a),
                                      Q_ARG(QVariant, b));
        else
            QMetaObject::invokeMethod(harness.root(), name, Q_RETURN_ARG(QVariant, out), Q_ARG(QVariant, a));
        return out.toDouble();
    };
    const double inf = std::numeric_limits<double>::infinity();
    // The figures fit 0.63 of the height, held between 340 and 700. A height of 1000 gives 630,
    // 1200 would give 756 and is capped, and 400 would give 252 and is raised. An infinite or NaN
    // height falls back to the screen, so 1000 gives 630 and 400 again ends at 340.
    const struct {
        double height;
        double screen;
        double hero;
    } heroes[] = {{400, 1080, 340}, {1000, 1080, 630}, {1200, 1080, 700}, {inf, 1000, 630}, {std::nan(""), 400, 340}};
    for (const auto& c : heroes)
        EXPECT_DOUBLE_EQ(call("hero", c.height, c.screen), c.hero) << c.height << " on " << c.screen;
    // The margin is 16 up to a width of 760. Beyond that the extra width is shared between the two
    // sides: 1000 leaves 240 over, and 120 plus 16 is 136.
    const struct {
        double width;
        double side;
    } sides[] = {{412, 16}, {760, 16}, {1000, 136}};
    for (const auto& c : sides)
        EXPECT_DOUBLE_EQ(call("side", c.width), c.side) << c.width;
}

// A details page keeps the first backdrop address it was given: a later one (a refresh of the
// details) does not swap the picture under the page.
TEST(DetailsArtwork, KeepsTheFirstBackdropAddressItIsGiven)
{
    test::QmlHarness harness;
    ASSERT_TRUE(harness.loadData(R"(
        import QtQuick
        import Ostrel.Titles
        DetailsArtwork { }
        )",
                                 {}, QSize(10, 10)))
        << harness.errors().toStdString();
    QObject* artwork = harness.root();
    // The steps act on one object and depend on their order. The first empty address does not
    // count as given, so the next real one is kept, and after that neither another address nor an
    // empty one replaces it.
    const struct {
        const char* given;
        const char* kept;
    } steps[] = {{"", ""},
                 {"file:///first.jpg", "file:///first.jpg"},
                 {"file:///second.jpg", "file:///first.jpg"},
                 {"", "file:///first.jpg"}};
    for (const auto& step : steps) {
        artwork->setProperty("backdrop", QString::fromLatin1(step.given));
        EXPECT_EQ(artwork->property("keptBackdrop").toString(), QString::fromLatin1(step.kept)) << step.given;
    }
}

// A TV details page's artwork shows the body of the page's phase, cross-fading from the one
// before in 220 ms (at once with reduced motion), and hands its backdrop to the layer behind
// them except while the page loads without a picture.
TEST(DetailsArtwork, ShowsTheBodyOfItsPhaseCrossFadingFromThePreviousOne)
{
    // Shared by both motion settings; each content item has an objectName so that the test can
    // look up its body.
    const auto load = [](test::QmlHarness& harness) {
        return harness.loadData(R"(
            import QtQuick
            import Ostrel.Titles
            DetailsArtwork {
                width: 1280; height: 720
                status: "loading"
                loadingContent: Item { objectName: "loading"; anchors.fill: parent }
                errorContent: Item { objectName: "error"; anchors.fill: parent }
                Item { objectName: "ready"; anchors.fill: parent }
            })",
                                {}, QSize(1280, 720));
    };
    for (const bool reduced : {false, true}) {
        SCOPED_TRACE(reduced ? "reduced motion" : "full motion");
        test::QmlHarness harness;
        // Set before loading, so that the entrance follows the setting too and not just the later
        // changes.
        DesignContext::of(&harness.engine())->theme()->setReduceMotion(reduced);
        ASSERT_TRUE(load(harness)) << harness.errors().toStdString();
        auto* artwork = qobject_cast<QQuickItem*>(harness.root());
        ASSERT_TRUE(artwork);
        auto* layer = harness.find<QQuickItem>(QStringLiteral("tv-detail:backdrop-layer"));
        ASSERT_TRUE(layer);
        // The visibility, opacity and enabled state that change belong to the container around the
        // content, hence parentItem(). The result of find is not checked for null: all three
        // contents have to exist the whole time, even while hidden.
        const auto body = [&](const char* phase) {
            return harness.find<QQuickItem>(QString::fromLatin1(phase))->parentItem();
        };
        // Settled means that the wanted body is the only one visible and is fully opaque. The
        // names are compared with strcmp, since comparing the pointers would compare addresses and
        // not text.
        const auto settledOn = [&](const char* phase) {
            for (const char* other : {"loading", "ready", "error"}) {
                if (body(other)->isVisible() != (std::strcmp(other, phase) == 0))
                    return false;
            }
            return body(phase)->opacity() == 1.0;
        };
        // Loading fades in with the entrance's 160 ms accent.
        ASSERT_TRUE(QTest::qWaitFor([&] { return settledOn("loading"); }, 3000));
        EXPECT_EQ(artwork->property("phase").toInt(), 0);
        EXPECT_FALSE(layer->isVisible()) << "loading without a picture hands nothing";

        // The walk includes a return from error to loading and ends on ready, the state that the
        // checks after the loop start from.
        const struct {
            const char* status;
            const char* phase;
            int value;
        } steps[] = {{"ready", "ready", 1}, {"error", "error", 2}, {"loading", "loading", 0}, {"ready", "ready", 1}};
        const char* previous = "loading";
        for (const auto& step : steps) {
            SCOPED_TRACE(step.status);
            // Started before the status changes, so the measured time cannot come out shorter than
            // the fade itself.
            QElapsedTimer elapsed;
            elapsed.start();
            artwork->setProperty("status", QString::fromLatin1(step.status));
            // The phase switches at once with the status; only the picture of it is animated.
            EXPECT_EQ(artwork->property("phase").toInt(), step.value);
            if (!reduced) {
                // The old body is still there as the new one comes in over it.
                EXPECT_TRUE(body(previous)->isVisible());
                EXPECT_TRUE(body(step.phase)->isVisible());
                EXPECT_LT(body(step.phase)->opacity(), 1.0);
                // Only the new body may take the keys: the old one's focus points are out.
                EXPECT_FALSE(body(previous)->isEnabled());
                EXPECT_TRUE(body(step.phase)->isEnabled());
            }
            // The next step may start only after the fade is over, or three bodies could be
            // visible together and the checks on previous would fail. The lower limit of 200 after
            // it leaves 20 ms of slack for timer steps.
            ASSERT_TRUE(QTest::qWaitFor([&] { return settledOn(step.phase); }, 3000));
            if (!reduced)
                EXPECT_GE(elapsed.elapsed(), 200) << "the cross-fade takes 220 ms";
            previous = step.phase;
        }
        // Ready without a picture: the fallback key; a picture arriving later is the one kept.
        EXPECT_TRUE(layer->isVisible());
        EXPECT_EQ(layer->property("artKey").toString(), QStringLiteral("detail:art:none"));
        // The share used by tvHeroHeight: 0.63 of 720 is 453.6, between its lower and upper
        // bounds.
        EXPECT_NEAR(layer->property("heroHeight").toDouble(), 0.63 * 720, 0.01);
        artwork->setProperty("backdrop", QStringLiteral("file:///wide.jpg"));
        EXPECT_EQ(layer->property("artKey").toString(), QStringLiteral("file:///wide.jpg"));
        // Going back to loading differs from the start of the test, where the layer was hidden:
        // now there is a picture, so the layer stays.
        artwork->setProperty("status", QStringLiteral("loading"));
        EXPECT_TRUE(layer->isVisible()) << "loading with a picture hands it";
    }
}

// Under the TV shell the artwork's picture is the shell's: after the frame it is handed to the
// shell's backdrop layer, with the page's route, and its address to the ambient backdrop; the
// page draws only its shades. Outside the shell the page draws the picture itself.
TEST(DetailsArtwork, UnderTheTvShellHandsItsBackdropToTheShellsLayersWithThePagesRoute)
{
    // A null pointer in a column means that nothing is expected: no key for no backdrop handed
    // over, no image for the fallback without a picture, no ambient for no selection.
    struct Case {
        const char* status;
        const char* backdrop;
        bool entry;
        const char* key;
        const char* image;
        const char* ambient;
    };
    const Case cases[] = {
        {"loading", "", true, nullptr, nullptr, nullptr},
        {"loading", "file:///wide.jpg", true, "file:///wide.jpg", "file:///wide.jpg", "file:///wide.jpg"},
        {"ready", "", true, "detail:art:none", nullptr, nullptr},
        {"error", "file:///wide.jpg", true, "file:///wide.jpg", "file:///wide.jpg", "file:///wide.jpg"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.status) + " " + c.backdrop);
        test::QmlHarness harness;
        ASSERT_TRUE(
            harness.loadData(R"(
            import QtQuick
            import Ostrel.Design
            import Ostrel.Titles
            Item {
                id: root
                property alias backdrops: backdrops
                property alias ambient: ambient
                property alias route: route
                property string status
                property string backdrop
                KeyedAnimationRegistry { id: backdrops }
                TvAmbientRegistry { id: ambient }
                RouteAnimation { id: route }
                TvShellScope.backdrop: backdrops
                TvShellScope.ambient: ambient
                DetailsArtwork {
                    objectName: "artwork"
                    anchors.fill: parent
                    status: root.status
                    backdrop: root.backdrop
                    routeAnimation: route
                }
            })",
                             {{"status", QString::fromLatin1(c.status)}, {"backdrop", QString::fromLatin1(c.backdrop)}},
                             QSize(1280, 720)))
            << harness.errors().toStdString();
        auto* backdrops = harness.root()->property("backdrops").value<KeyedAnimationRegistry*>();
        auto* ambient = harness.root()->property("ambient").value<TvAmbientRegistry*>();
        auto* route = harness.root()->property("route").value<RouteAnimation*>();
        ASSERT_TRUE(backdrops && ambient && route);
        // The backdrop is handed over after the frame and not during loading, so the entry has to
        // be awaited. It appears in all four cases, even in the one that hands over no picture.
        ASSERT_TRUE(QTest::qWaitFor([&] { return backdrops->entryCount() == 1; }, 2000));
        const QVariantMap entry = backdrops->entries().first().toMap();
        EXPECT_EQ(entry.value("animation").value<QObject*>(), route) << "the entry follows the page's route";
        // An invalid value turns into an empty map, so this is harmless in the case without a key,
        // which tests the raw entry instead.
        const QVariantMap drawn = entry.value("backdrop").toMap();
        if (!c.key) {
            EXPECT_FALSE(entry.value("backdrop").isValid()) << "nothing handed while loading without a picture";
        } else {
            EXPECT_EQ(drawn.value("key").toString(), QString::fromLatin1(c.key));
            EXPECT_EQ(drawn.value("image").toString(), QString::fromLatin1(c.image ? c.image : ""));
            EXPECT_NEAR(drawn.value("heroHeight").toDouble(), 0.63 * 720, 0.01);
        }
        // No picture means no ambient selection, even on a ready page whose backdrop entry carries
        // the fallback key.
        EXPECT_EQ(ambient->hasSelection() && ambient->currentKey().isValid(), c.ambient != nullptr);
        if (c.ambient)
            EXPECT_EQ(ambient->currentValue().toString(), QString::fromLatin1(c.ambient));
        auto* picture = harness.find<QQuickItem>(QStringLiteral("detail:backdrop"));
        ASSERT_TRUE(picture);
        // The page's own picture item exists under the shell as well and is merely hidden;
        // otherwise the picture would be drawn twice.
        EXPECT_FALSE(picture->isVisible()) << "the shell draws the picture";

        // Leaving the page takes its entries away.
        delete harness.find<QQuickItem>(QStringLiteral("artwork"));
        // The artwork was removed with a plain delete, which runs its clean-up at once, so both
        // registries can be read without waiting.
        EXPECT_EQ(backdrops->entryCount(), 0);
        EXPECT_FALSE(ambient->hasSelection());
    }

    // Without a shell the page draws its picture.
    test::QmlHarness alone;
    ASSERT_TRUE(alone.loadData(R"(
        import QtQuick
        import Ostrel.Titles
        DetailsArtwork { width: 1280; height: 720; status: "ready"; backdrop: "file:///wide.jpg" })",
                               {}, QSize(1280, 720)))
        << alone.errors().toStdString();
    auto* picture = alone.find<QQuickItem>(QStringLiteral("detail:backdrop"));
    ASSERT_TRUE(picture);
    // Gives the page its frames, since the choice of who draws the picture is not expected to be
    // visible straight after loading.
    alone.settle();
    EXPECT_TRUE(picture->isVisible());
    EXPECT_EQ(picture->property("source").toString(), QStringLiteral("file:///wide.jpg"));
}

TEST(SeasonStrip, ItsOffsetIsKeptWithThePagesBackdropEntry)
{
    // The plain object named page stands in for the details page. It is the key under which the
    // registry holds the offset, so the strip and the backdrop meet through it without knowing
    // each other.
    test::QmlHarness harness;
    ASSERT_TRUE(harness.loadData(R"(
        import QtQuick
        import Ostrel.Design
        import Ostrel.Titles
        Item {
            id: root
            property alias registry: registry
            property alias page: page
            KeyedAnimationRegistry { id: registry }
            TvShellScope.backdrop: registry
            QtObject { id: page }
            SeasonStrip {
                objectName: "strip"
                width: 200; height: 100
                backdropOwner: page
                model: 50
                delegate: Item { width: 200; height: 40 }
            }
        })",
                                 {}, QSize(200, 100)))
        << harness.errors().toStdString();
    auto* registry = harness.root()->property("registry").value<KeyedAnimationRegistry*>();
    auto* page = harness.root()->property("page").value<QObject*>();
    // Guards the calls below, as an alias that does not resolve would give a null pointer here.
    ASSERT_TRUE(registry && page);
    // Fifty rows of 40 make 2000, so 240, six rows down, lies within the range that a view 100
    // high can scroll.
    harness.find<QQuickItem>(QStringLiteral("strip"))->setProperty("contentY", 240);
    // Looked up by the page and not by the strip; the value has to follow contentY at once, as
    // nothing is awaited in between.
    EXPECT_EQ(registry->scrollOffsetOf(page)->value(), 240);
}

} // namespace
