// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "core/app_language.h"

#include "support/qml_harness.h"

#include <gtest/gtest.h>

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

} // namespace
