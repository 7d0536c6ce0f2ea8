// State panels, loaders and interaction primitives loaded in an offscreen window and driven by
// keys and the pointer.

#include "design_test_support.h"
#include "design_theme.h"
#include "interaction_sets.h"

#include <gtest/gtest.h>

#include <QQuickItem>
#include <QSignalSpy>
#include <QTest>

namespace ostrel {
namespace {

using namespace std::chrono_literals;

class Components : public ::testing::Test {
protected:
    void load(const QByteArray& body, QSize size = {900, 900})
    {
        const QByteArray qml = "import QtQuick\nimport Ostrel.Design\nItem {\n id: root\n property var log: []\n"
                               " function note(t) { log = log.concat([t]) }\n" +
                               body + "\n}\n";
        ASSERT_TRUE(h.qml.loadData(qml, {}, size)) << h.qml.errors().toStdString();
        h.advance(50ms);
    }
    QQuickItem* find(const char* name) const { return h.qml.find(QString::fromLatin1(name)); }
    QStringList log() const { return h.qml.root()->property("log").toStringList(); }
    void click(QQuickItem* item)
    {
        const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
        QTest::mouseClick(h.qml.window(), Qt::LeftButton, {}, centre.toPoint());
        h.qml.settle();
    }

    test::DesignHarness h;
};

TEST_F(Components, CompactPanelShowsOnlyItsPrimaryActionAndNoAreaWithoutOne)
{
    load(R"(
        Column {
            StatePanel {
                width: 320; height: 300; density: "compact"; title: "Nothing"
                primaryAction: ({ label: "Retry", key: "c:primary", handler: () => root.note("retry") })
                actions: [({ label: "Other", key: "c:other" })]
            }
            StatePanel { objectName: "bare"; width: 320; height: 300; density: "compact"; title: "Empty" }
            StatePanel {
                width: 320; height: 200; density: "banner"; heightBounded: false; title: "Banner"
                actions: [({ label: "One", key: "b:one" }), ({ label: "Two", key: "b:two" })]
            }
        }
    )");
    ASSERT_NE(find("c:primary"), nullptr);
    EXPECT_EQ(find("c:other"), nullptr);
    EXPECT_NE(find("b:one"), nullptr);
    EXPECT_NE(find("b:two"), nullptr);
    QQuickItem* bare = find("bare");
    ASSERT_NE(bare, nullptr);
    auto* bareActions = bare->findChild<QQuickItem*>(QStringLiteral("state-panel:actions"));
    ASSERT_NE(bareActions, nullptr);
    EXPECT_FALSE(bareActions->isVisible());

    click(find("c:primary"));
    EXPECT_EQ(log(), QStringList{"retry"});
}

TEST_F(Components, PagePanelIsTightBelow620AndItsTvPrimaryActionTakesFocus)
{
    h.context().theme()->setSurface(QStringLiteral("tv"));
    load(R"(
        Row {
            StatePanel {
                objectName: "page"; width: 440; height: 600; title: "No channels"
                message: "Add a source."
                primaryAction: ({ label: "Add", key: "p:primary", focusId: "live:add-source", region: "tv-page" })
            }
            StatePanel {
                objectName: "section"; width: 440; density: "section"; heightBounded: false; title: "Section"
                primaryAction: ({ label: "Fix", key: "s:primary", focusId: "s:fix" })
            }
        }
    )");
    h.advance(50ms);
    QQuickItem* page = find("page");
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(page->property("tight").toBool());
    auto* icon = page->findChild<QQuickItem*>(QStringLiteral("state-panel:icon"));
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->width(), 30);
    auto* card = page->findChild<QQuickItem*>(QStringLiteral("state-panel:card"));
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->property("pad").toDouble(), 16);

    QQuickItem* primary = find("p:primary");
    ASSERT_NE(primary, nullptr);
    EXPECT_TRUE(primary->property("autofocus").toBool());
    EXPECT_TRUE(primary->hasActiveFocus());
    QQuickItem* sectionPrimary = find("s:primary");
    ASSERT_NE(sectionPrimary, nullptr);
    EXPECT_FALSE(sectionPrimary->property("autofocus").toBool());

    // Taller than 620: the roomy card.
    page->setHeight(700);
    h.qml.settle();
    EXPECT_FALSE(page->property("tight").toBool());
    EXPECT_EQ(icon->width(), 40);
}

TEST_F(Components, DetailsOpenAndCloseAtOnceWithReduceMotion)
{
    h.context().theme()->setReduceMotion(true);
    load(R"(
        StatePanel {
            width: 520; height: 700; title: "Failed"; tone: "error"; details: "HTTP 502 from the panel"
        }
    )");
    QQuickItem* header = find("state:details");
    QQuickItem* box = find("state:details-box");
    ASSERT_TRUE(header && box);
    EXPECT_EQ(box->height(), 0);
    header->forceActiveFocus();
    h.qml.sendKey(Qt::Key_Return);
    EXPECT_GT(box->height(), 20);
    h.qml.sendKey(Qt::Key_Return);
    EXPECT_EQ(box->height(), 0);
    // With motion the box grows over 240 ms.
    h.context().theme()->setReduceMotion(false);
    h.qml.settle();
    h.qml.sendKey(Qt::Key_Return);
    EXPECT_LT(box->height(), 20);
}

TEST_F(Components, BackButtonRunsItsHandlerAndIsInertWithoutOne)
{
    load(R"(
        Row {
            BackButtonControl { objectName: "live"; label: "Settings"; onClicked: root.note("back") }
            BackButtonControl { objectName: "dead"; label: ""; enabled: false }
        }
    )");
    QQuickItem* live = find("live");
    QQuickItem* dead = find("dead");
    ASSERT_TRUE(live && dead);
    EXPECT_DOUBLE_EQ(dead->opacity(), 0.4);
    EXPECT_FALSE(dead->isEnabled());
    click(dead);
    EXPECT_TRUE(log().isEmpty());
    click(live);
    live->forceActiveFocus();
    h.qml.sendKey(Qt::Key_Return);
    EXPECT_EQ(log(), (QStringList{"back", "back"}));
    EXPECT_DOUBLE_EQ(live->opacity(), 1);
}

TEST_F(Components, EntranceShowsAtOnceWhenItsRouteHadArrivedAndFollowsOneThatRuns)
{
    load(R"(
        property RouteAnimation done: RouteAnimation { status: RouteAnimation.Completed; value: 1 }
        property RouteAnimation running: RouteAnimation { status: RouteAnimation.Forward; value: 0.1 }
        EntranceTransition { objectName: "settled"; animation: root.done; startOffset: 24; Rectangle { width: 10; height: 10 } }
        EntranceTransition { objectName: "coming"; animation: root.running; startOffset: 24; Rectangle { width: 10; height: 10 } }
        EntranceTransition { objectName: "own"; startScale: 0.9; Rectangle { width: 10; height: 10 } }
    )");
    QQuickItem* settled = find("settled");
    QQuickItem* coming = find("coming");
    ASSERT_TRUE(settled && coming);
    EXPECT_DOUBLE_EQ(settled->property("eased").toDouble(), 1);
    const double early = coming->property("eased").toDouble();
    EXPECT_LT(early, 0.35);
    EXPECT_TRUE(coming->findChild<QQuickItem*>(QStringLiteral("entrance:blocker"))->isVisible());
    auto* animation = qvariant_cast<RouteAnimation*>(h.qml.root()->property("running"));
    animation->setValue(1);
    h.qml.settle();
    EXPECT_DOUBLE_EQ(coming->property("eased").toDouble(), 1);
    EXPECT_FALSE(coming->findChild<QQuickItem*>(QStringLiteral("entrance:blocker"))->isVisible());
    EXPECT_LT(find("own")->property("eased").toDouble(), 1);
}

TEST_F(Components, EntranceJumpsToItsEndWithReduceMotion)
{
    h.context().theme()->setReduceMotion(true);
    load(R"(EntranceTransition { objectName: "own"; startOffset: 30; Rectangle { width: 10; height: 10 } })");
    EXPECT_DOUBLE_EQ(find("own")->property("eased").toDouble(), 1);
}

TEST(PresenceSet, NotifiesForTheFirstHolderAndWhenTheLastLeaves)
{
    PresenceSet set;
    QSignalSpy filled(&set, &PresenceSet::becameNonEmpty);
    QSignalSpy emptied(&set, &PresenceSet::becameEmpty);
    QObject a, b;
    auto c = std::make_unique<QObject>();
    set.join(&a);
    set.join(&b);
    set.join(c.get());
    set.join(&a);
    EXPECT_EQ(filled.count(), 1);
    set.leave(&a);
    c.reset(); // a holder that goes leaves by itself
    EXPECT_EQ(emptied.count(), 0);
    set.leave(&b);
    EXPECT_EQ(emptied.count(), 1);
    EXPECT_TRUE(set.empty());

    // A membership moves between sets; disposed sets ignore everything.
    PresenceSet other;
    {
        Presence presence;
        presence.setSet(&set);
        EXPECT_EQ(set.count(), 1);
        presence.setSet(&other);
        EXPECT_EQ(set.count(), 0);
        EXPECT_EQ(other.count(), 1);
    }
    EXPECT_EQ(other.count(), 0);
    set.dispose();
    set.join(&a);
    EXPECT_TRUE(set.empty());
}

TEST(KeyedProgressRegistry, SettledFirstEntryIsMarkedAndEqualRecordsStayQuiet)
{
    KeyedProgressRegistry registry;
    QSignalSpy changed(&registry, &KeyedProgressRegistry::changed);
    RouteAnimation done;
    RouteAnimation running;
    running.setStatus(RouteAnimation::Forward);
    QObject holder;
    registry.registerEntry(QStringLiteral("hero"), &holder, ProgressRecord{"a", 0.5}, &done);
    EXPECT_TRUE(registry.settledAtRegistration(QStringLiteral("hero")));
    registry.registerEntry(QStringLiteral("row"), &holder, ProgressRecord{"b", 0}, &running);
    EXPECT_FALSE(registry.settledAtRegistration(QStringLiteral("row")));
    EXPECT_EQ(changed.count(), 2);
    registry.registerEntry(QStringLiteral("hero"), &holder, ProgressRecord{"a", 0.5}, &done);
    EXPECT_EQ(changed.count(), 2);
    registry.registerEntry(QStringLiteral("hero"), &holder, ProgressRecord{"a", 0.5}, &running);
    EXPECT_EQ(changed.count(), 3);
    registry.setEnabled(false);
    registry.registerEntry(QStringLiteral("late"), &holder, ProgressRecord{"c", 1}, nullptr);
    EXPECT_FALSE(registry.contains(QStringLiteral("late")));
}

} // namespace
} // namespace ostrel
