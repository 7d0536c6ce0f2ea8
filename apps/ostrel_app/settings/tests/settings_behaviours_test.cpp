// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "settings/sorting_rules_editor.h"

#include <gtest/gtest.h>

using namespace ostrel;

namespace {

// Checks the editor that works on a copy of the saved sorting rules. Edits through move(), add(),
// drop() and setValue() change the copy, toJson() gives the text to save, and setSavedRules()
// brings the saved list back in and decides whether the copy is still dirty.
TEST(SortingRulesEditor, EditsStayUntilTheirOwnSaveComesBackAndRulesWithoutValueStoreOnlyTheCriterion)
{
    SortingRulesEditor editor;
    const QVariantList saved{QVariantMap{{"criterion", "language"}, {"value", "fr"}},
                             QVariantMap{{"criterion", "quality"}, {"value", "1080p"}}};
    editor.setSavedRules(saved);
    EXPECT_EQ(editor.rules(), saved);
    EXPECT_FALSE(editor.dirty());

    // Moving index 1 to 0 puts quality before language; the added rule goes to the end.
    editor.move(1, 0);
    editor.add(QVariantMap{{"criterion", "confidence"}});
    EXPECT_TRUE(editor.dirty());
    const QString json = editor.toJson();
    EXPECT_EQ(json, QStringLiteral(R"([{"criterion":"quality","value":"1080p"},{"criterion":"language","value":"fr"},)"
                                   R"({"criterion":"confidence"}])"));
    // The editor's own save comes back: the copy stays, the dirty flag clears.
    const QVariantList edited = editor.rules();
    // The saved list equals the copy, which is what clears the flag.
    editor.setSavedRules(edited);
    EXPECT_FALSE(editor.dirty());
    EXPECT_EQ(editor.rules(), edited);
    // Rules saved elsewhere replace a clean copy.
    editor.setSavedRules(saved);
    EXPECT_EQ(editor.rules(), saved);
    // Unknown criteria are not taken.
    editor.add(QVariantMap{{"criterion", "colour"}});
    EXPECT_EQ(editor.rules(), saved);
}

TEST(SortingRulesEditor, DropsCountThePlaceBeforeTheRuleLeavesAndValuesReplaceOnlyTheirRule)
{
    const QVariantList three{QVariantMap{{"criterion", "language"}}, QVariantMap{{"criterion", "quality"}},
                             QVariantMap{{"criterion", "confidence"}}};
    // "to" is a gap in the list as it stands before the rule is taken out. For 0 to 3 the gap lies
    // after the last rule, and the rule ends at index 2 once its old place closes. Gap 4 does not
    // exist in a list of three.
    const struct {
        int from;
        int to;
        QStringList order;
    } cases[] = {
        {0, 3, {"quality", "confidence", "language"}}, // the first to the end
        {2, 0, {"confidence", "language", "quality"}},
        {0, 1, {"language", "quality", "confidence"}}, // before the rule after it: no move
        {1, 4, {"language", "quality", "confidence"}}, // out of range
    };
    for (const auto& c : cases) {
        SortingRulesEditor editor;
        editor.setSavedRules(three);
        editor.drop(c.from, c.to);
        QStringList order;
        for (const QVariant& rule : editor.rules())
            order.append(rule.toMap().value("criterion").toString());
        EXPECT_EQ(order, c.order) << c.from << " -> " << c.to;
    }
    SortingRulesEditor editor;
    editor.setSavedRules(three);
    editor.setValue(1, QStringLiteral("720p"));
    // An empty value on a rule that has none adds no "value" key.
    editor.setValue(0, QString());
    EXPECT_EQ(editor.toJson(), QStringLiteral(R"([{"criterion":"language"},{"criterion":"quality","value":"720p"},)"
                                              R"({"criterion":"confidence"}])"));
    editor.setValue(1, QString());
    // The maps compare equal only if clearing removes the key instead of storing an empty text.
    EXPECT_EQ(editor.rules(), three);
}

} // namespace
