// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "test_probe.h"

#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <memory>

using namespace ostrel;

namespace {

// A window whose content is the given QML.
struct ProbedWindow {
    // Puts the snippet's item tree into a shown window. A fatal ASSERT cannot be used in a
    // constructor, so a snippet that fails to load is only recorded by the EXPECT, and the null
    // check lets the setup go on.
    explicit ProbedWindow(const QByteArray& qml)
    {
        QQmlComponent component(&engine);
        // QML wants its imports before the root object, so they go in front of the snippet. Line
        // numbers in the component's error text count these two lines as well.
        component.setData("import QtQuick\nimport QtQuick.Controls\n" + qml, QUrl());
        content.reset(qobject_cast<QQuickItem*>(component.create()));
        EXPECT_TRUE(content) << component.errorString().toStdString();
        if (content)
            content->setParentItem(window.contentItem());
        window.resize(400, 300);
        window.show();
    }
    // Members are destroyed in reverse order: the probe goes before the window it was given, and
    // the content before the engine that created it. Moving the engine down would destroy it while
    // its items still exist.
    QQmlEngine engine;
    QQuickWindow window;
    std::unique_ptr<QQuickItem> content;
    TestProbe probe{window};
};

QJsonObject ask(TestProbe& probe, QJsonObject request) { return probe.answer(request); }

} // namespace

TEST(TestProbe, FindsShownItemsByNameAndTextAndNeverAnswersAPasswordFieldsText)
{
    ProbedWindow probed(R"(
Item {
    width: 400; height: 300
    Text { objectName: "label"; x: 10; y: 20; width: 100; height: 20; text: "Canal Nord" }
    Text { objectName: "label"; visible: false; text: "hidden" }
    Text { objectName: "faded"; opacity: 0; width: 10; height: 10; text: "faded" }
    TextField { objectName: "secret"; y: 100; width: 100; echoMode: TextInput.Password; text: "hunter2" }
})");
    // Two items have this name and the second is invisible, so the answer must come from the shown
    // one; the text tells which was picked.
    const QJsonObject label = ask(probed.probe, {{"op", "item"}, {"name", "label"}});
    EXPECT_TRUE(label.value("shown").toBool());
    EXPECT_EQ(label.value("text").toString(), "Canal Nord");
    EXPECT_EQ(label.value("width").toDouble(), 100);

    // The item has a size and its visible property is true, but an opacity of 0 must still count
    // as not shown.
    EXPECT_FALSE(ask(probed.probe, {{"op", "item"}, {"name", "faded"}}).value("shown").toBool());
    EXPECT_FALSE(ask(probed.probe, {{"op", "item"}, {"name", "nothing"}}).value("found").toBool());
    EXPECT_EQ(ask(probed.probe, {{"op", "text"}, {"text", "Canal Nord"}}).value("name").toString(), "label");

    const QJsonObject secret = ask(probed.probe, {{"op", "item"}, {"name", "secret"}});
    EXPECT_TRUE(secret.value("found").toBool());
    EXPECT_FALSE(secret.contains("text"));
    // A match would confirm a guessed password, so the field must not be found by its text either.
    EXPECT_FALSE(ask(probed.probe, {{"op", "text"}, {"text", "hunter2"}}).value("found").toBool());
    const QJsonArray texts = ask(probed.probe, {{"op", "texts"}}).value("texts").toArray();
    EXPECT_TRUE(texts.contains(QJsonValue("Canal Nord")));
    EXPECT_FALSE(texts.contains(QJsonValue("hunter2")));
    EXPECT_FALSE(texts.contains(QJsonValue("hidden")));
}

TEST(TestProbe, ListensOnlyWhereItIsToldAndAnswersUnknownRequestsWithAnError)
{
    ProbedWindow probed("Item {}");
    EXPECT_FALSE(probed.probe.listen(QString()));
    test::TempDir dir;
    EXPECT_TRUE(probed.probe.listen(dir.file("probe")));
    EXPECT_EQ(probed.probe.socketPath(), dir.file("probe"));
    EXPECT_TRUE(ask(probed.probe, {{"op", "format-disk"}}).contains("error"));
}

TEST(TestProbe, NotesEachChangeOfAWatchedPropertyWithItsTimeAndFindsItemsThatComeLater)
{
    ProbedWindow probed(R"(
Item {
    id: root
    width: 400; height: 300
    property bool later: false
    property string shown: "one"
    Text { objectName: "label"; width: 100; height: 20; text: root.shown }
    TextField { objectName: "secret"; y: 100; width: 100; echoMode: TextInput.Password; text: "hunter2" }
    Loader {
        active: root.later
        sourceComponent: Rectangle { objectName: "late"; width: 10; height: 10; opacity: 0.5 }
    }
})");
    EXPECT_TRUE(ask(probed.probe, {{"op", "watch"}, {"name", "label"}, {"path", "text"}}).value("watching").toBool());
    // The Loader is still inactive, so no item has this name yet. The watch is accepted all the
    // same and must take effect once the item is created.
    EXPECT_TRUE(ask(probed.probe, {{"op", "watch"}, {"name", "late"}, {"path", "opacity"}}).value("watching").toBool());
    ask(probed.probe, {{"op", "watch"}, {"name", "secret"}, {"path", "text"}});
    EXPECT_TRUE(ask(probed.probe, {{"op", "watch"}, {"name", "label"}, {"path", "data"}}).contains("error"))
        << "only state may be watched";

    // The test runs no event loop between the watch and this change, yet the first entry below
    // must hold "one", so the probe has to take the starting value before it is overwritten.
    probed.content->setProperty("shown", "two");
    probed.content->setProperty("later", true);
    QJsonArray changes;
    // Up to 100 polls, 10 ms apart, give the changes about a second to arrive; the loop ends early
    // at three. Answers are added together, so a change reported again by a later poll could push
    // the count past three.
    for (int i = 0; i < 100 && changes.size() < 3; ++i) {
        QTest::qWait(10);
        const QJsonObject answer = ask(probed.probe, {{"op", "changes"}});
        for (const QJsonValue& change : answer.value("changes").toArray())
            changes.append(change);
        EXPECT_GT(answer.value("now").toDouble(), 0);
    }
    // Fatal, because the fixed indexes below need three entries.
    ASSERT_EQ(changes.size(), 3) << QJsonDocument(changes).toJson().toStdString();
    const QJsonObject first = changes.at(0).toObject();
    EXPECT_EQ(first.value("name").toString(), "label");
    EXPECT_TRUE(first.value("appeared").toBool());
    EXPECT_EQ(first.value("value").toString(), "one");
    const QJsonObject changed = changes.at(1).toObject();
    EXPECT_EQ(changed.value("value").toString(), "two");
    // Both changes may fall on the same clock reading, so equal times are allowed.
    EXPECT_GE(changed.value("at").toDouble(), first.value("at").toDouble());
    const QJsonObject late = changes.at(2).toObject();
    EXPECT_EQ(late.value("name").toString(), "late");
    EXPECT_TRUE(late.value("appeared").toBool());
    EXPECT_EQ(late.value("value").toDouble(), 0.5);
    for (const QJsonValue& change : changes)
        EXPECT_NE(change.toObject().value("name").toString(), "secret") << "a password field's text is never watched";

    ask(probed.probe, {{"op", "unwatch"}});
    probed.content->setProperty("shown", "three");
    EXPECT_TRUE(ask(probed.probe, {{"op", "changes"}}).value("changes").toArray().isEmpty());
}

TEST(TestProbe, NotesSignalsThatCarryNothingOrAFlagAndNoOthers)
{
    ProbedWindow probed(R"(
Item {
    objectName: "root"
    width: 400; height: 300
    signal poked()
    signal flagged(bool on)
    signal said(string words)
})");
    for (const char* signal : {"poked", "flagged"})
        EXPECT_TRUE(ask(probed.probe, {{"op", "watch"}, {"name", "root"}, {"path", ""}, {"signal", signal}})
                        .value("watching")
                        .toBool());
    ask(probed.probe, {{"op", "watch"}, {"name", "root"}, {"path", ""}, {"signal", "said"}});
    // Invoking a signal by name emits it. The Q_ARG types must match what the QML parameters map
    // to: bool for bool, QString for string.
    QMetaObject::invokeMethod(probed.content.get(), "poked");
    QMetaObject::invokeMethod(probed.content.get(), "flagged", Q_ARG(bool, true));
    QMetaObject::invokeMethod(probed.content.get(), "said", Q_ARG(QString, "secret words"));
    QTest::qWait(20);
    QStringList seen;
    for (const QJsonValue& one : ask(probed.probe, {{"op", "changes"}}).value("changes").toArray()) {
        const QJsonObject change = one.toObject();
        if (change.value("appeared").toBool())
            continue;
        // A signal without an argument has no value, which turns into an empty string and gives
        // "poked="; a true flag gives "flagged=true".
        seen.append(change.value("signal").toString() + "=" + change.value("value").toVariant().toString());
    }
    EXPECT_EQ(seen, (QStringList{"poked=", "flagged=true"})) << "a signal carrying text is never watched";
}
