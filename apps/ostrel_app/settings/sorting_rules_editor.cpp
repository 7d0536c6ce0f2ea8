// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "settings/sorting_rules_editor.h"

#include "settings/profile_payload_codecs.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace ostrel {

namespace {

// Keeps an editable copy of the ranking rules beside the last saved list and passes both to QML as
// variant maps. Incoming maps go through parseSortingRule, and those it rejects are left out, so a
// list can come back shorter than it was given. Each edit that changes the copy ends in edited(),
// which signals the change and marks the copy dirty; indexes out of range and edits without effect
// return before that.
std::vector<SortingRule> fromVariant(const QVariantList& list)
{
    std::vector<SortingRule> rules;
    for (const QVariant& item : list) {
        if (std::optional<SortingRule> rule = parseSortingRule(QJsonObject::fromVariantMap(item.toMap())))
            rules.push_back(*rule);
    }
    return rules;
}

QVariantList toVariant(const std::vector<SortingRule>& rules)
{
    QVariantList list;
    for (const SortingRule& rule : rules)
        list.append(sortingRuleToJson(rule).toVariantMap());
    return list;
}

} // namespace

SortingRulesEditor::SortingRulesEditor(QObject* parent)
    : QObject(parent)
{
}

QVariantList SortingRulesEditor::savedRules() const { return toVariant(m_saved); }

void SortingRulesEditor::setSavedRules(const QVariantList& rules) { setSaved(fromVariant(rules)); }

void SortingRulesEditor::setSaved(std::vector<SortingRule> rules)
{
    if (rules == m_saved)
        return;
    // Stored before the signal, so a slot that reads savedRules() gets the new list.
    m_saved = std::move(rules);
    emit savedRulesChanged();
    if (m_dirty) {
        // Our own save coming back: the copy already holds it.
        m_dirty = false;
        emit dirtyChanged();
        return;
    }
    m_rules = m_saved;
    emit rulesChanged();
}

QVariantList SortingRulesEditor::rules() const { return toVariant(m_rules); }

void SortingRulesEditor::move(int from, int to)
{
    const int size = int(m_rules.size());
    if (from < 0 || from >= size || to < 0 || to >= size || from == to)
        return;
    // Copied out first, because erase invalidates references into the list. `to` is the place in
    // the finished list: with A, B, C, move(0, 2) leaves B, C and then inserts A at 2, the end.
    SortingRule rule = m_rules[std::size_t(from)];
    m_rules.erase(m_rules.begin() + from);
    m_rules.insert(m_rules.begin() + to, rule);
    edited();
}

void SortingRulesEditor::drop(int from, int to)
{
    const int size = int(m_rules.size());
    if (from < 0 || from >= size || to < 0 || to > size)
        return;
    // The place counts the rule itself while it is still in the list.
    if (from < to)
        --to;
    // On A, B, C, drop(0, 2) has become move(0, 1) and gives B, A, C; drop(0, 1) has become 0 to 0
    // and changes nothing.
    if (from == to)
        return;
    move(from, to);
}

void SortingRulesEditor::setValue(int index, const QString& value)
{
    if (index < 0 || index >= int(m_rules.size()))
        return;
    // With empty text turned into no value, clearing a rule that has none compares equal below and
    // does not mark the copy dirty.
    std::optional<QString> next = value.isEmpty() ? std::nullopt : std::optional<QString>(value);
    if (m_rules[std::size_t(index)].value == next)
        return;
    m_rules[std::size_t(index)].value = std::move(next);
    edited();
}

void SortingRulesEditor::remove(int index)
{
    if (index < 0 || index >= int(m_rules.size()))
        return;
    m_rules.erase(m_rules.begin() + index);
    edited();
}

void SortingRulesEditor::add(const QVariantMap& rule)
{
    std::optional<SortingRule> parsed = parseSortingRule(QJsonObject::fromVariantMap(rule));
    if (!parsed)
        return;
    // Goes to the end of the ranking; an equal rule already in the list does not stop it.
    m_rules.push_back(*parsed);
    edited();
}

QString SortingRulesEditor::toJson() const
{
    return QString::fromUtf8(QJsonDocument(sortingRulesToJson(m_rules)).toJson(QJsonDocument::Compact));
}

void SortingRulesEditor::edited()
{
    emit rulesChanged();
    // dirtyChanged goes out on the first edit only, rulesChanged on every one.
    if (!m_dirty) {
        m_dirty = true;
        emit dirtyChanged();
    }
}

} // namespace ostrel
