// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

// The app's modal sheets, in a window driven by keys: one at a time, dismissed by Escape, back
// or the barrier, closed with the sheet's value, the keys given back to what had them, and no
// press reaching the page below.
#include "playback/modal_route.h"

#include "shell/tests/sessions_test_support.h"
#include "support/qml_harness.h"
#include "support/temp_dir.h"
#include "support/wait_for.h"

#include <QTest>

#include <gtest/gtest.h>

using namespace ostrel;
using namespace ostrel::test;

namespace {

// A sheet at the bottom half: Return closes it with its word, its top row closes it with "row"
// when tapped (a plain tap handler, as the sheets' rows have), other taps on it stay on it.
const QByteArray kSheet = R"(
import QtQuick
FocusScope {
    id: sheet
    objectName: "sheet"
    required property QtObject modalRoute
    required property string word
    readonly property Item sheetArea: card
    Rectangle {
        id: card
        objectName: "sheet:card"
        width: parent.width
        height: parent.height / 2
        y: parent.height / 2
        color: "#202530"
        Rectangle {
            width: parent.width
            height: 60
            color: "#303848"
            TapHandler { onTapped: sheet.modalRoute.close("row") }
        }
    }
    focus: true
    Keys.onReturnPressed: sheet.modalRoute.close(sheet.word)
}
)";

TEST(ModalRoute, OneSheetAtATimeDismissedByKeysOrTheBarrierAndClosedWithItsValue)
{
    SessionsRun run;
    QmlHarness harness;
    run.container->attach(harness.engine());
    TempDir dir;
    const QUrl sheet = QUrl::fromLocalFile(dir.write(QStringLiteral("Sheet.qml"), kSheet));
    ASSERT_TRUE(harness.loadData(R"(
import QtQuick
import Ostrel.Playback
Item {
    // The player's picture below counts what reaches it: taps on its tap handler and presses on
    // its items.
    Rectangle {
        id: page
        objectName: "page"
        anchors.fill: parent
        focus: true
        color: "black"
        property int reached: 0
        TapHandler { onTapped: page.reached += 1 }
        MouseArea {
            anchors.fill: parent
            onPressed: page.reached += 1
        }
    }
    ModalRouteLayer { anchors.fill: parent; z: 4 }
}
)",
                                 {}, QSize(800, 600)))
        << qPrintable(harness.errors());
    QQuickItem* page = harness.find(QStringLiteral("page"));
    page->forceActiveFocus();

    struct Case {
        const char* name;
        std::function<void()> close;
        std::optional<QString> answer;
    } cases[] = {
        {"Escape", [&] { harness.sendKey(Qt::Key_Escape); }, std::nullopt},
        {"back", [&] { harness.sendKey(Qt::Key_Back); }, std::nullopt},
        {"tap on the barrier", [&] { QTest::mouseClick(harness.window(), Qt::LeftButton, {}, QPoint(400, 100)); },
         std::nullopt},
        {"the sheet's own close", [&] { harness.sendKey(Qt::Key_Return); }, QStringLiteral("chosen")},
        {"tap on the sheet's row", [&] { QTest::mouseClick(harness.window(), Qt::LeftButton, {}, QPoint(400, 330)); },
         QStringLiteral("row")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ModalRoute route;
        route.source = sheet;
        route.properties = {{QStringLiteral("word"), QStringLiteral("chosen")}};
        QCoro::Task<std::optional<QVariant>> answer = presentModalRoute(run.container.get(), route);
        ASSERT_TRUE(waitUntil([&] { return harness.find(QStringLiteral("sheet")) != nullptr; }));
        harness.settle();
        EXPECT_TRUE(harness.find(QStringLiteral("sheet"))->hasActiveFocus());
        // Another sheet while this one is up answers none at once.
        EXPECT_FALSE(ostrel::test::waitFor(presentModalRoute(run.container.get(), route)).has_value());
        // A tap on the sheet is its own: it stays.
        QTest::mouseClick(harness.window(), Qt::LeftButton, {}, QPoint(400, 500));
        harness.settle();
        ASSERT_TRUE(harness.find(QStringLiteral("sheet")));

        c.close();
        const std::optional<QVariant> answered = ostrel::test::waitFor(std::move(answer));
        EXPECT_EQ(answered ? std::optional(answered->toString()) : std::nullopt, c.answer);
        ASSERT_TRUE(waitUntil([&] { return harness.find(QStringLiteral("sheet")) == nullptr; }));
        EXPECT_TRUE(page->hasActiveFocus()) << "the keys come back to the page";
        EXPECT_EQ(page->property("reached").toInt(), 0) << "nothing on the sheet or its barrier reaches the page below";
    }
}

} // namespace
