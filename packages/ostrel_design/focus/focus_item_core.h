// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

// The focus work under every focusable tile: its node (its own, or one it adopts), registration
// in its region, the history record on gain, reveals, the activation keys with their hold, and
// the hand-off to a neighbour when it is removed while focused.

#include "clock/clock.h"

#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace ostrel {

class FocusRegionRegistry;
class TvFocusShell;

class FocusItemCore : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString region READ region WRITE setRegion NOTIFY regionChanged)
    Q_PROPERTY(bool isEntryPoint READ isEntryPoint WRITE setIsEntryPoint NOTIFY isEntryPointChanged)
    Q_PROPERTY(int entryPriority READ entryPriority WRITE setEntryPriority NOTIFY entryPriorityChanged)
    Q_PROPERTY(QString focusId READ focusId WRITE setFocusId NOTIFY focusIdChanged)
    Q_PROPERTY(bool autofocus READ autofocus WRITE setAutofocus NOTIFY autofocusChanged)
    // The adopted node reads its own keys (a text field): Space and Return stay with it.
    Q_PROPERTY(bool nodeKeepsKeys READ nodeKeepsKeys WRITE setNodeKeepsKeys NOTIFY nodeKeepsKeysChanged)
    Q_PROPERTY(bool handOffOnRemove READ handOffOnRemove WRITE setHandOffOnRemove NOTIFY handOffOnRemoveChanged)
    Q_PROPERTY(int holdDuration READ holdDuration WRITE setHoldDuration NOTIFY holdDurationChanged)
    Q_PROPERTY(qreal revealMargin READ revealMargin WRITE setRevealMargin NOTIFY revealMarginChanged)
    Q_PROPERTY(QQuickItem* focusNode READ focusNode WRITE setFocusNode NOTIFY focusNodeChanged)
    Q_PROPERTY(QQuickItem* node READ node NOTIFY nodeChanged)
    Q_PROPERTY(bool focused READ focused NOTIFY focusedChanged)

public:
    static constexpr int defaultHoldMs = 550;

    explicit FocusItemCore(QQuickItem* parent = nullptr);
    ~FocusItemCore() override;

    QString region() const { return m_region; }
    void setRegion(const QString& region);
    bool isEntryPoint() const { return m_isEntryPoint; }
    void setIsEntryPoint(bool entryPoint);
    int entryPriority() const { return m_entryPriority; }
    void setEntryPriority(int priority);
    QString focusId() const { return m_focusId; }
    void setFocusId(const QString& id);
    bool autofocus() const { return m_autofocus; }
    bool nodeKeepsKeys() const { return m_nodeKeepsKeys; }
    void setNodeKeepsKeys(bool keeps);
    void setAutofocus(bool autofocus);
    bool handOffOnRemove() const { return m_handOffOnRemove; }
    void setHandOffOnRemove(bool handOff);
    int holdDuration() const { return m_holdMs; }
    void setHoldDuration(int ms);
    qreal revealMargin() const { return m_revealMargin; }
    void setRevealMargin(qreal margin);
    QQuickItem* focusNode() const { return m_external; }
    void setFocusNode(QQuickItem* node);

    // The node focus goes to: the adopted one, else this item.
    QQuickItem* node() const;
    bool focused() const { return m_focused; }
    bool focusedOnce() const { return m_focusedOnce; }

    Q_INVOKABLE void requestFocus();

signals:
    void regionChanged();
    void isEntryPointChanged();
    void entryPriorityChanged();
    void focusIdChanged();
    void autofocusChanged();
    void nodeKeepsKeysChanged();
    void handOffOnRemoveChanged();
    void holdDurationChanged();
    void revealMarginChanged();
    void focusNodeChanged();
    void nodeChanged();
    void focusedChanged();
    // The activation keys (and a tap); the hold of an activation key (and a long press).
    void activated();
    void longPressed();
    // True when focus is gained, false when lost.
    void focusChange(bool focused);

protected:
    void componentComplete() override;
    void itemChange(ItemChange change, const ItemChangeData& value) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool handleKey(QKeyEvent* event);
    bool hasActivate() const;
    bool hasLongPress() const;
    void followShell();
    // The shell, or null once it has begun to be destroyed.
    TvFocusShell* liveShell() const;
    void registerNode();
    void unregisterNode();
    void adoptNode();
    void releaseNode();
    void onNodeFocusChanged();
    void handOffFocus();
    void applyAutofocus();

    QString m_region;
    bool m_isEntryPoint = false;
    int m_entryPriority = 0;
    QString m_focusId;
    bool m_autofocus = false;
    bool m_nodeKeepsKeys = false;
    bool m_handOffOnRemove = true;
    int m_holdMs = defaultHoldMs;
    qreal m_revealMargin = 24;
    QPointer<QQuickItem> m_external;
    QPointer<QQuickItem> m_node;

    // Held as an item: while the shell is torn down its children still call in, and the object
    // is no longer a TvFocusShell by then.
    QPointer<QQuickItem> m_shell;
    QMetaObject::Connection m_shellWatch;
    QPointer<FocusRegionRegistry> m_registry;
    bool m_focused = false;
    bool m_focusedOnce = false;
    bool m_lossPending = false;
    std::optional<QRectF> m_lastRect;

    TimerHandle m_holdTimer;
    bool m_longPressFired = false;
    std::optional<int> m_pressedKey;
    QMetaObject::Connection m_nodeFocusWatch;
    QMetaObject::Connection m_nodeVisibleWatch;
    QMetaObject::Connection m_nodeEnabledWatch;
};

} // namespace ostrel
