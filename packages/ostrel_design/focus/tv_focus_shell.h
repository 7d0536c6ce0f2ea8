// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

// The focus root that wraps every routed page on the TV surface: it owns the page's focus
// registry and history, steers arrow keys through the region policy, maps Tab, channel and
// media keys to traversal, runs the back action for the back keys and recovers lost focus.

#include "focus/directional_focus.h"
#include "focus/focus_history.h"
#include "focus/focus_keys.h"
#include "focus/focus_regions.h"

#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <optional>

namespace ostrel {

class Scheduler;

// Runs `callback` once the window has drawn its next frame (so layouts are done); nothing runs
// when `context` goes away first or has no window.
void runAfterFrame(QQuickItem* context, std::function<void()> callback);

class TvFocusShell : public FocusTraversalGroup {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool tv READ tv WRITE setTv NOTIFY tvChanged)
    Q_PROPERTY(QString route READ route WRITE setRoute NOTIFY routeChanged)
    Q_PROPERTY(bool routeCurrent READ routeCurrent WRITE setRouteCurrent NOTIFY routeCurrentChanged)
    Q_PROPERTY(bool backEnabled READ backEnabled WRITE setBackEnabled NOTIFY backEnabledChanged)
    Q_PROPERTY(ostrel::FocusRegionRegistry* registry READ registry NOTIFY registryChanged)
    Q_PROPERTY(ostrel::FocusHistory* history READ history NOTIFY historyChanged)

public:
    explicit TvFocusShell(QQuickItem* parent = nullptr);
    ~TvFocusShell() override;

    // The nearest enclosing shell of an item, or none.
    static TvFocusShell* of(const QQuickItem* item);

    bool tv() const { return m_tv; }
    void setTv(bool tv);
    QString route() const { return m_route; }
    void setRoute(const QString& route);
    bool routeCurrent() const { return m_routeCurrent; }
    void setRouteCurrent(bool current);
    bool backEnabled() const { return m_backEnabled; }
    void setBackEnabled(bool enabled);

    // Set with the TV flag; callers may give their own afterwards.
    void setSettings(const TvFocusSettings& settings);
    void setNavigationConfig(const RegionNavigationConfig& config);
    const TvFocusSettings& settings() const { return m_settings; }

    // Both absent while disabled.
    FocusRegionRegistry* registry() const { return m_registry; }
    FocusHistory* history() const { return m_history; }

    // Hold timers and settle delays; the system scheduler unless the composition root gives one.
    Scheduler& scheduler() const;
    void setScheduler(Scheduler* scheduler);

    // Key phases as this window sees them.
    KeyPhase keyPhase(const QKeyEvent* event) const { return m_heldKeys.phaseOf(event); }

    // The focused node, unless focus sits on nothing, outside a window or on a bare scope.
    QQuickItem* primaryFocus() const;
    // The window's focus is held by something laid beside this root (a sheet or picker above
    // the page), even on a bare scope of its own: not this root's to take back.
    bool focusHeldBeside() const;

    // Records a node that just gained focus (skipped without an enabled history).
    void recordFocusOnGain(QQuickItem* node, const QString& region, const QString& label);
    // The route of the page `node` stands on, else the shell's current route.
    QString pageRouteOf(const QQuickItem* node) const;

    Q_INVOKABLE void recoverLostFocus();
    Q_INVOKABLE void scheduleRecoverLostFocus();
    // The arrow, traversal and back handling of the root, callable from QML for remote buttons.
    Q_INVOKABLE bool moveFocus(int direction);

    // The root's bindings for a key a control hands on (Tab from a tile); true when handled.
    bool handleRootKey(QKeyEvent* event) { return handleBinding(event, keyPhase(event)); }

    PolicyKind policyKind() const override { return PolicyKind::region; }
    bool moveFocusInDirection(QQuickItem* focused, FocusDirection direction) override;

signals:
    void tvChanged();
    void routeChanged();
    void routeCurrentChanged();
    void backEnabledChanged();
    void registryChanged();
    void historyChanged();
    // The back action: the Back keys while backEnabled.
    void backRequested();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void itemChange(ItemChange change, const ItemChangeData& value) override;
    void componentComplete() override;

private:
    bool handleBinding(QKeyEvent* event, KeyPhase phase);
    void handleFallback(QKeyEvent* event, KeyPhase phase);
    void rebuildHistory();
    void rebuildRegistry();

    bool m_tv = false;
    QString m_route;
    bool m_routeCurrent = true;
    bool m_backEnabled = true;
    TvFocusSettings m_settings;
    RegionNavigationConfig m_config;
    FocusRegionRegistry* m_registry = nullptr;
    FocusHistory* m_history = nullptr;
    Scheduler* m_scheduler = nullptr;
    HeldKeys m_heldKeys;
    std::optional<int> m_consumedBackKey;
    bool m_recoveryScheduled = false;
    bool m_wasActive = false;
    bool m_leftActive = false;
    QMetaObject::Connection m_stateWatch;
};

// The scope a TV focus root places above its subtree, as any item below it reads it: its root
// (TvFocusScope.shell), registry, history and whether it is on (TvFocusScope.tv); none outside a root.
class TvFocusScope : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_ATTACHED(ostrel::TvFocusScope)
    QML_UNCREATABLE("Attached: TvFocusScope.shell, TvFocusScope.tv")
    Q_PROPERTY(ostrel::TvFocusShell* shell READ shell NOTIFY changed)
    Q_PROPERTY(ostrel::FocusRegionRegistry* registry READ registry NOTIFY changed)
    Q_PROPERTY(ostrel::FocusHistory* history READ history NOTIFY changed)
    Q_PROPERTY(bool tv READ tv NOTIFY changed)

public:
    explicit TvFocusScope(QObject* attachee);
    static TvFocusScope* qmlAttachedProperties(QObject* object) { return new TvFocusScope(object); }

    TvFocusShell* shell() const;
    FocusRegionRegistry* registry() const;
    FocusHistory* history() const;
    bool tv() const;

signals:
    void changed();

private:
    void follow();

    QPointer<QQuickItem> m_item;
    // Held as an object: the shell's children still call in while it is torn down, when it is no
    // longer a TvFocusShell.
    QPointer<QObject> m_followed;
};

// focusRegistryOf, focusHistoryOf, focusSettingsOf: none outside a shell or while disabled.
FocusRegionRegistry* focusRegistryOf(const QQuickItem* item);
FocusHistory* focusHistoryOf(const QQuickItem* item);
const TvFocusSettings* focusSettingsOf(const QQuickItem* item);

} // namespace ostrel
