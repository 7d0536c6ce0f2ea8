// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include "clock/clock.h"

#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

namespace ostrel {

// Closes a passing screen by itself: 8 s after it appears `expired` is emitted, unless a key
// is pressed anywhere in the window or the pointer presses or hovers over it first, which
// cancels the auto-dismiss for good. Keys are never consumed.
class IdleDismissWrapper : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool pending READ pending NOTIFY pendingChanged)

public:
    static constexpr Millis delay{8000};

    explicit IdleDismissWrapper(QQuickItem* parent = nullptr);
    ~IdleDismissWrapper() override;

    bool pending() const { return m_timer.isActive(); }
    Q_INVOKABLE void cancel();
    bool eventFilter(QObject* watched, QEvent* event) override;

signals:
    void pendingChanged();
    void expired();

protected:
    void componentComplete() override;
    void itemChange(ItemChange change, const ItemChangeData& value) override;
    void hoverEnterEvent(QHoverEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    TimerHandle m_timer;
    QPointer<QQuickWindow> m_window;
};

} // namespace ostrel
