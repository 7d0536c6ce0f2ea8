// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "test_probe.h"

#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>

#include <memory>

using namespace ostrel;

namespace {

// A window whose content is the given QML.
struct ProbedWindow {
    explicit ProbedWindow(const QByteArray& qml)
    {
        QQmlComponent component(&engine);
        component.setData("import QtQuick\nimport QtQuick.Controls\n" + qml, QUrl());
        content.reset(qobject_cast<QQuickItem*>(component.create()));
        EXPECT_TRUE(content) << component.errorString().toStdString();
        if (content)
            content->setParentItem(window.contentItem());
        window.resize(400, 300);
        window.show();
    }
    QQmlEngine engine;
    QQuickWindow window;
    std::unique_ptr<QQuickItem> content;
    TestProbe probe{window};
};

QJsonObject ask(const TestProbe& probe, QJsonObject request) { return probe.answer(request); }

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
    const QJsonObject label = ask(probed.probe, {{"op", "item"}, {"name", "label"}});
    EXPECT_TRUE(label.value("shown").toBool());
    EXPECT_EQ(label.value("text").toString(), "Canal Nord");
    EXPECT_EQ(label.value("width").toDouble(), 100);

    EXPECT_FALSE(ask(probed.probe, {{"op", "item"}, {"name", "faded"}}).value("shown").toBool());
    EXPECT_FALSE(ask(probed.probe, {{"op", "item"}, {"name", "nothing"}}).value("found").toBool());
    EXPECT_EQ(ask(probed.probe, {{"op", "text"}, {"text", "Canal Nord"}}).value("name").toString(), "label");

    const QJsonObject secret = ask(probed.probe, {{"op", "item"}, {"name", "secret"}});
    EXPECT_TRUE(secret.value("found").toBool());
    EXPECT_FALSE(secret.contains("text"));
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
