// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "example_view_model.h"

#include "clock/fake_clock.h"
#include "state/state_container.h"
#include "support/qml_harness.h"

#include <gtest/gtest.h>

#include <QQmlEngine>
#include <QSignalSpy>

using namespace ostrel;
using namespace ostrel::example;

namespace {

// Checks that a view model carries holder changes into Qt and requests back to the holder, and
// that either side may be destroyed first. Each test builds its own container on the fixture's
// scheduler, so a release put off to a later turn happens only when the test runs that scheduler.
class StateViewModelTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { qmlRegisterType<ExampleViewModel>("Ostrel.StateExample", 1, 0, "ExampleViewModel"); }

    FakeClock clock;
    // Must stay below clock: members are initialised in declaration order, and this one is built
    // from it.
    FakeScheduler scheduler{clock};
};

constexpr const char* kGreetingScreen = R"(
import QtQuick
import Ostrel.StateExample

Item {
    ExampleViewModel { id: model; objectName: "model" }
    Text { objectName: "greeting"; text: model.greeting }
}
)";

} // namespace

TEST_F(StateViewModelTest, TextFollowsTheHolderThroughTheViewModel)
{
    StateContainer container(scheduler);
    test::QmlHarness harness;
    // Has to come before loadData, because classBegin looks up the engine's container while the
    // screen is being created; without one the model only warns and stays unbound.
    container.attach(harness.engine());
    ASSERT_TRUE(harness.loadData(kGreetingScreen)) << harness.errors().toStdString();
    QObject* text = harness.find<QQuickItem>("greeting");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->property("text").toString(), "Hello, world");

    container.notifier(exampleNameSource).setState("Ada");
    EXPECT_EQ(text->property("text").toString(), "Hello, Ada");

    // An operation called from the screen goes through the holder and comes back as a change.
    QObject* model = harness.find<QObject>("model");
    ASSERT_NE(model, nullptr);
    ASSERT_TRUE(QMetaObject::invokeMethod(model, "rename", Q_ARG(QString, "Grace")));
    EXPECT_EQ(text->property("text").toString(), "Hello, Grace");
    EXPECT_EQ(container.read(exampleNameSource), "Grace");
}

TEST_F(StateViewModelTest, SubscriptionsEndWithTheViewModel)
{
    StateContainer container(scheduler);
    auto model = std::make_unique<ExampleViewModel>();
    model->attach(container);
    QSignalSpy changes(model.get(), &ExampleViewModel::greetingChanged);

    container.notifier(exampleNameSource).setState("Ada");
    // Setting an equal value again must not notify, so two calls give one signal.
    container.notifier(exampleNameSource).setState("Ada");
    EXPECT_EQ(changes.count(), 1);
    EXPECT_EQ(model->greeting(), "Hello, Ada");

    model.reset();
    EXPECT_TRUE(container.exists(exampleGreetingSource)) << "released on a later turn, not at once";
    scheduler.runDue();
    EXPECT_FALSE(container.exists(exampleGreetingSource));
    EXPECT_TRUE(container.exists(exampleNameSource)) << "kept for the container's life";
}

TEST_F(StateViewModelTest, ViewModelOutlivingItsContainerStopsReadingIt)
{
    auto container = std::make_unique<StateContainer>(scheduler);
    ExampleViewModel model;
    model.attach(*container);
    EXPECT_EQ(model.greeting(), "Hello, world");
    // The view model's raw container pointer is not cleared here; isAttached turns false because
    // its QPointer to the container's lifeline becomes null.
    container.reset();
    EXPECT_FALSE(model.isAttached());
    EXPECT_EQ(model.greeting(), QString());
}
