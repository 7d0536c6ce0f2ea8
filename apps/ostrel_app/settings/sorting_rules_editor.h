// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include "settings/local_settings.h"

#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <vector>

namespace ostrel {

// The stream-ranking editor's working copy of the rules: edits change the copy and mark it
// dirty; saved rules coming back replace the copy only when it holds no edits (the editor's own
// save comes back once and leaves the copy as it is).
class SortingRulesEditor : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // Rules as {"criterion", "value"?} maps, in ranking order.
    Q_PROPERTY(QVariantList savedRules READ savedRules WRITE setSavedRules NOTIFY savedRulesChanged)
    Q_PROPERTY(QVariantList rules READ rules NOTIFY rulesChanged)
    Q_PROPERTY(bool dirty READ dirty NOTIFY dirtyChanged)

public:
    explicit SortingRulesEditor(QObject* parent = nullptr);

    QVariantList savedRules() const;
    void setSavedRules(const QVariantList& rules);
    void setSaved(std::vector<SortingRule> rules);
    QVariantList rules() const;
    const std::vector<SortingRule>& workingCopy() const { return m_rules; }
    bool dirty() const { return m_dirty; }

    Q_INVOKABLE void move(int from, int to);
    // A drag that lets the rule at `from` go before the rule at `to` (the size: after the last).
    Q_INVOKABLE void drop(int from, int to);
    Q_INVOKABLE void remove(int index);
    // The rule at `index` with a new value; an empty text is no value.
    Q_INVOKABLE void setValue(int index, const QString& value);
    Q_INVOKABLE void add(const QVariantMap& rule);
    // The working copy as stored: a JSON array of {"criterion": name, "value"?: text}.
    Q_INVOKABLE QString toJson() const;

signals:
    void savedRulesChanged();
    void rulesChanged();
    void dirtyChanged();

private:
    void edited();
    std::vector<SortingRule> m_saved;
    std::vector<SortingRule> m_rules;
    bool m_dirty = false;
};

} // namespace ostrel
