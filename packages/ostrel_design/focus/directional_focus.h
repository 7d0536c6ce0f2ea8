// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

// Arrow-key movement: the distance and edge rules, the region-aware policies of the focus root
// and of region groups, the row policies for horizontal card rows, and the reveals that keep a
// newly focused control in view.

#include "focus/focus_regions.h"

#include <QEasingCurve>
#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

#include <functional>

namespace ostrel {

class FocusHistory;
class FocusRegionRegistry;

// Lower is better. Vertical moves tolerate sideways offset, horizontal moves punish a change of line.
double directionalFocusDistance(const QRectF& current, const QRectF& candidate, FocusDirection direction);
// The candidate lies beyond the current rectangle's edge in the direction (1 px tolerance).
bool liesBeyondEdge(const QRectF& current, const QRectF& candidate, FocusDirection direction);
QQuickItem* nearestFocusCandidate(const QQuickItem* current, const QRectF& currentRect, FocusDirection direction,
                                  const QList<QQuickItem*>& candidates);

// A node's scope: the node itself when it is a focus scope, else its nearest enclosing scope.
QQuickItem* focusScopeOf(const QQuickItem* node);
// Same scope, or one encloses the other: moves never jump between unrelated scopes.
bool areFocusScopesRelated(const QQuickItem* a, const QQuickItem* b);
// Items under `scope` that Tab would visit and that can take focus, in tree order; focus scopes
// themselves are left out.
QList<QQuickItem*> traversalDescendants(const QQuickItem* scope);

// The ease-out curve of reveals.
QEasingCurve revealCurve();

enum class RevealAlignment { start, end, centre };
// Scrolls every enclosing list so the node is visible (start/end: only as far as needed).
void revealInScrollables(QQuickItem* node, RevealAlignment alignment, int durationMs,
                         const QEasingCurve& curve = revealCurve());
// Scrolls the vertical lists around the node only as far as needed to show it. A list already
// on its way to a reveal is left to it, so a later safety net never undoes a placed reveal.
// False when the node has no size to show yet.
bool ensureFocusedVisible(QQuickItem* node, int durationMs, const QEasingCurve& curve = revealCurve());
// The horizontal list around a newly focused card keeps `margin` px on both sides.
void revealFocusedInRow(QQuickItem* node, qreal margin = 24);
// The vertical list around a focused control keeps it in the band 0.18..0.75 of its height.
void revealInVerticalList(QQuickItem* node, int retries = 3);
void requestFocusAndReveal(QQuickItem* node, RevealAlignment alignment = RevealAlignment::start, int durationMs = 0);

// A container whose policy decides the arrow moves of the focused controls inside it.
class FocusTraversalGroup : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Base of the focus groups")

public:
    enum class PolicyKind { region, row };
    using QQuickItem::QQuickItem;

    virtual PolicyKind policyKind() const = 0;
    // True when focus moved (or was handed to the standard traversal).
    virtual bool moveFocusInDirection(QQuickItem* focused, FocusDirection direction) = 0;
    // The node to focus when traversal arrives at `candidate` from outside the group.
    virtual QQuickItem* entryFor(QQuickItem* candidate) { return candidate; }
};

FocusTraversalGroup* nearestTraversalGroup(const QQuickItem* node);

// Within the focused node's scope, the nearest node in the direction; at the scope's edge focus stays.
bool standardDirectionalTraversal(QQuickItem* focused, FocusDirection direction);
// Tab order inside the focused node's traversal group.
bool moveFocusInTraversalOrder(QQuickItem* focused, bool forward);

// The region-aware directional policy. The root variant serves the focus root; the group
// variant serves a RegionFocusGroup placed by a page around a part of itself.
class RegionFocusPolicy {
public:
    enum class Variant { root, group };
    using MemoryLookup = std::function<QQuickItem*(const QString& region)>;
    using RequestFocus = std::function<void(QQuickItem*)>;

    RegionFocusPolicy(Variant variant, FocusRegionRegistry* registry, MemoryLookup memory,
                      RequestFocus requestFocus = {});

    bool moveFocusInDirection(QQuickItem* focused, FocusDirection direction);

private:
    bool moveInGroup(QQuickItem* focused, FocusDirection direction);
    bool moveAtRoot(QQuickItem* focused, FocusDirection direction);
    QQuickItem* ruleTarget(QQuickItem* focused, const QString& region, FocusDirection direction, bool strict,
                           bool* ruleApplied);
    void focus(QQuickItem* node);

    Variant m_variant;
    QPointer<FocusRegionRegistry> m_registry;
    MemoryLookup m_memory;
    RequestFocus m_requestFocus;
};

// The same region policy, placed by a page around a part of itself.
class RegionFocusGroup : public FocusTraversalGroup {
    Q_OBJECT
    QML_ELEMENT

public:
    explicit RegionFocusGroup(QQuickItem* parent = nullptr);
    PolicyKind policyKind() const override { return PolicyKind::region; }
    bool moveFocusInDirection(QQuickItem* focused, FocusDirection direction) override;
};

// Row policy of horizontal card rows; the paired variant only moves between primary row items.
class RowTraversalPolicy : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool paired READ paired WRITE setPaired NOTIFY pairedChanged)

public:
    using QObject::QObject;
    bool paired() const { return m_paired; }
    void setPaired(bool paired);

    bool moveFocus(QQuickItem* focused, FocusDirection direction);
    // Order of the row's descendants when focus enters it: the preferred card first.
    QList<QQuickItem*> descendantOrder(const FocusTraversalGroup* group, const QQuickItem* currentFocus);
    QQuickItem* lastFocused() const { return m_lastFocused; }
    void rememberFocus(QQuickItem* node);

signals:
    void pairedChanged();

private:
    bool isCandidate(const QQuickItem* node) const;

    bool m_paired = false;
    QPointer<QQuickItem> m_lastFocused;
};

class PairedRowTraversalPolicy : public RowTraversalPolicy {
    Q_OBJECT
    QML_ELEMENT

public:
    explicit PairedRowTraversalPolicy(QObject* parent = nullptr)
        : RowTraversalPolicy(parent)
    {
        setPaired(true);
    }
};

class RowFocusGroup : public FocusTraversalGroup {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(ostrel::RowTraversalPolicy* policy READ policy WRITE setPolicy NOTIFY policyChanged)

public:
    explicit RowFocusGroup(QQuickItem* parent = nullptr);
    PolicyKind policyKind() const override { return PolicyKind::row; }
    bool moveFocusInDirection(QQuickItem* focused, FocusDirection direction) override;
    QQuickItem* entryFor(QQuickItem* candidate) override;

    RowTraversalPolicy* policy() const { return m_policy ? m_policy.data() : m_ownPolicy; }
    void setPolicy(RowTraversalPolicy* policy);

signals:
    void policyChanged();

protected:
    void itemChange(ItemChange change, const ItemChangeData& value) override;

private:
    QMetaObject::Connection m_focusWatch;
    RowTraversalPolicy* m_ownPolicy;
    QPointer<RowTraversalPolicy> m_policy;
};

// The index and secondary flag of a card's focus node in a row (attached as RowItem.index).
class RowItemFocus : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_ATTACHED(ostrel::RowItemFocus)
    QML_UNCREATABLE("Attached: RowItemFocus.index, RowItemFocus.secondary")
    Q_PROPERTY(int index READ index WRITE setIndex NOTIFY changed)
    Q_PROPERTY(bool secondary READ secondary WRITE setSecondary NOTIFY changed)

public:
    using QObject::QObject;
    static RowItemFocus* qmlAttachedProperties(QObject* object) { return new RowItemFocus(object); }
    // The attached values of `node`, or none when it is no row item.
    static RowItemFocus* of(const QQuickItem* node);

    int index() const { return m_index; }
    void setIndex(int index);
    bool secondary() const { return m_secondary; }
    void setSecondary(bool secondary);

signals:
    void changed();

private:
    int m_index = -1;
    bool m_secondary = false;
};

} // namespace ostrel
