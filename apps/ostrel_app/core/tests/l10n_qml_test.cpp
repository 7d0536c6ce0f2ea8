// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "core/app_language.h"

#include "support/qml_harness.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QQuickItem>

using namespace ostrel;

namespace {

TEST(L10nQml, TextsSwitchWhenTheAppLanguageChanges)
{
    test::QmlHarness harness;
    AppLanguage& app = AppLanguage::of(harness.engine());
    app.setLanguage(OstrelLocale::en);
    ASSERT_TRUE(harness.loadData(R"(
        import QtQuick
        import Ostrel.Core
        Item {
            Text { objectName: "back"; text: L10n.text("Back home", "Retour accueil") }
            Text { objectName: "consent"; text: L10n.legalConsentSentence("terms of use", "privacy policy") }
            Text { objectName: "code"; text: L10n.language }
        })"))
        << harness.errors().toStdString();
    auto* back = harness.find<QQuickItem>(QStringLiteral("back"));
    auto* consent = harness.find<QQuickItem>(QStringLiteral("consent"));
    auto* code = harness.find<QQuickItem>(QStringLiteral("code"));
    ASSERT_TRUE(back && consent && code);
    EXPECT_EQ(back->property("text").toString(), QStringLiteral("Back home"));
    EXPECT_TRUE(consent->property("text").toString().startsWith(QStringLiteral("Use Ostrel only")));
    EXPECT_EQ(code->property("text").toString(), QStringLiteral("en"));

    app.setLanguage(OstrelLocale::fr);
    harness.settle();
    EXPECT_EQ(back->property("text").toString(), QStringLiteral("Retour accueil"));
    EXPECT_TRUE(consent->property("text").toString().startsWith(QStringLiteral("Utilise Ostrel uniquement")));
    EXPECT_EQ(code->property("text").toString(), QStringLiteral("fr"));

    app.setLanguage(OstrelLocale::en);
    harness.settle();
    EXPECT_EQ(back->property("text").toString(), QStringLiteral("Back home"));
}

// A field with a selection is left empty with the caret at the start.
TEST(TextFieldsQml, ClearingAFieldLeavesNothingAndTheCaretAtTheStart)
{
    test::QmlHarness harness;
    ASSERT_TRUE(harness.loadData(R"(
        import QtQuick
        import Ostrel.Core
        Item {
            TextInput { id: input; objectName: "input"; text: "secret words" }
            function clearIt() {
                input.select(2, 8)
                TextFields.clearTextField(input)
            }
        })"))
        << harness.errors().toStdString();
    auto* input = harness.find<QQuickItem>(QStringLiteral("input"));
    ASSERT_TRUE(input);
    QMetaObject::invokeMethod(harness.root(), "clearIt");
    EXPECT_EQ(input->property("text").toString(), QString());
    EXPECT_EQ(input->property("cursorPosition").toInt(), 0);
    EXPECT_EQ(input->property("selectedText").toString(), QString());
}

// The error state of a page: the failure's words, one "Retry" that is the page's first focus on
// TV, in the app language; a field a screen sets itself wins over the built one.
TEST(PageStatesQml, TheErrorStateShowsTheFailureAndOneRetryInTheAppLanguage)
{
    test::QmlHarness harness;
    AppLanguage& app = AppLanguage::of(harness.engine());
    app.setLanguage(OstrelLocale::en);
    ASSERT_TRUE(harness.loadData(R"(
        import QtQuick
        import Ostrel.Core
        import Ostrel.Design
        Item {
            width: 960; height: 600
            property int retries: 0
            Rectangle { anchors.fill: parent; color: Theme.backdrop }
            StatePanel {
                objectName: "detailed"
                width: 480; height: 600
                preset: PageStates.buildErrorState("home:retry", { message: "The server is away.", details: "HTTP 503" },
                                                 "icon.error", () => retries++, "Unable to load", "section")
            }
            StatePanel {
                objectName: "bare"
                x: 480; width: 480; height: 600
                title: "Set by the screen"
                preset: PageStates.buildErrorState("account:retry-bootstrap", "", "icon.profile", () => retries++, "Account")
            }
        })",
                                 {}, QSize(960, 600)))
        << harness.errors().toStdString();
    auto* detailed = harness.find<QQuickItem>(QStringLiteral("detailed"));
    auto* bare = harness.find<QQuickItem>(QStringLiteral("bare"));
    ASSERT_TRUE(detailed && bare);
    EXPECT_EQ(detailed->property("title").toString(), QStringLiteral("Unable to load"));
    EXPECT_EQ(detailed->property("message").toString(), QStringLiteral("The server is away."));
    EXPECT_EQ(detailed->property("details").toString(), QStringLiteral("HTTP 503"));
    EXPECT_EQ(detailed->property("detailsLabel").toString(), QStringLiteral("Details"));
    EXPECT_EQ(detailed->property("tone").toString(), QStringLiteral("error"));
    EXPECT_EQ(detailed->property("density").toString(), QStringLiteral("section"));
    EXPECT_EQ(detailed->property("icon").toString(), QStringLiteral("icon.error"));
    EXPECT_TRUE(detailed->property("actions").toList().isEmpty());
    const QVariantMap retry = detailed->property("primaryAction").toMap();
    EXPECT_EQ(retry.value(QStringLiteral("label")).toString(), QStringLiteral("Retry"));
    EXPECT_EQ(retry.value(QStringLiteral("key")).toString(), QStringLiteral("home:retry"));
    EXPECT_EQ(retry.value(QStringLiteral("focusId")).toString(), QStringLiteral("home:retry"));
    EXPECT_EQ(retry.value(QStringLiteral("autofocusPriority")).toInt(), 100);
    EXPECT_EQ(retry.value(QStringLiteral("region")).toString(), QStringLiteral("tv-page"));
    // The button the panel draws runs the retry.
    auto* button = harness.find<QQuickItem>(QStringLiteral("home:retry"));
    ASSERT_TRUE(button);
    ASSERT_TRUE(QMetaObject::invokeMethod(button, "clicked"));
    EXPECT_EQ(harness.root()->property("retries").toInt(), 1);

    EXPECT_EQ(bare->property("title").toString(), QStringLiteral("Set by the screen"));
    EXPECT_EQ(bare->property("message").toString(), QStringLiteral("Something went wrong."));
    EXPECT_EQ(bare->property("details").toString(), QString());
    EXPECT_EQ(bare->property("density").toString(), QStringLiteral("page"));
    harness.settle();
    QDir().mkpath(QStringLiteral(OSTREL_SCREENSHOT_DIR "/PageStatesQml"));
    harness.grab().save(QStringLiteral(OSTREL_SCREENSHOT_DIR "/PageStatesQml/error-states-en.png"));

    app.setLanguage(OstrelLocale::fr);
    harness.settle();
    EXPECT_EQ(detailed->property("primaryAction").toMap().value(QStringLiteral("label")).toString(),
              QStringLiteral("Réessayer"));
    EXPECT_EQ(detailed->property("detailsLabel").toString(), QStringLiteral("Détails"));
    EXPECT_EQ(bare->property("message").toString(), QStringLiteral("Une erreur est survenue."));
    harness.grab().save(QStringLiteral(OSTREL_SCREENSHOT_DIR "/PageStatesQml/error-states-fr.png"));
    app.setLanguage(OstrelLocale::en);
    harness.settle();
}

} // namespace
