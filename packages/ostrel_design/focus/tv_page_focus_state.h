// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

// The TV shell's page focus: which route is shown, one node to focus once, and the restoring
// of focus when a page appears, comes back from the rail or loses its focused control.

#include "clock/clock.h"

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

namespace ostrel {

class TvFocusShell;

class TvPageFocusState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(ostrel::TvFocusShell* shell READ shell WRITE setShell NOTIFY shellChanged)
    Q_PROPERTY(QString routeKey READ routeKey WRITE setRouteKey NOTIFY routeKeyChanged)
    Q_PROPERTY(QQuickItem* pendingFocus READ pendingFocus WRITE setPendingFocus NOTIFY pendingFocusChanged)
    Q_PROPERTY(QQuickItem* page READ page WRITE setPage NOTIFY pageChanged)

public:
    static constexpr int handOverFrames = 12;
    static constexpr Millis restoreRetry{250};
    static constexpr Millis lostFocusSettle{120};

    explicit TvPageFocusState(QObject* parent = nullptr);
    ~TvPageFocusState() override;

    TvFocusShell* shell() const { return m_shell; }
    void setShell(TvFocusShell* shell);
    QString routeKey() const { return m_routeKey; }
    // Equal keys change nothing; a new key starts the hand-over from the rail.
    void setRouteKey(const QString& key);
    QQuickItem* pendingFocus() const { return m_pending; }
    void setPendingFocus(QQuickItem* node);
    QQuickItem* page() const { return m_page; }
    void setPage(QQuickItem* page);

    Q_INVOKABLE bool restorePageFocus(bool force = false);
    Q_INVOKABLE bool handOverFromRail();
    Q_INVOKABLE bool takePendingFocus();

signals:
    void shellChanged();
    void routeKeyChanged();
    void pendingFocusChanged();
    void pageChanged();

private:
    void startHandOver();
    static void handOverStep(QPointer<TvPageFocusState> self, quint64 run, int frame);
    void scheduleRestore();
    void watchFocus();
    void onFocusChanged();
    bool focusLost() const;

    QPointer<TvFocusShell> m_shell;
    QString m_routeKey;
    QPointer<QQuickItem> m_pending;
    QPointer<QQuickItem> m_page;
    quint64 m_handOverRun = 0;
    bool m_settling = false;
    TimerHandle m_restoreTimer;
    TimerHandle m_settleTimer;
    QMetaObject::Connection m_windowWatch;
    QMetaObject::Connection m_focusWatch;
};

} // namespace ostrel
