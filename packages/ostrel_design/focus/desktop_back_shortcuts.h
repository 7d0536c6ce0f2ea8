// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

// Lets a desktop frame go back with Escape, Meta+[ or the mouse's back button. It is a focus
// scope around its content and, once its first frame is built, takes the focus when nothing
// else holds it, so the keys work before the user clicks anything.

#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

namespace ostrel {

class DesktopBackShortcuts : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool backEnabled READ backEnabled WRITE setBackEnabled NOTIFY backEnabledChanged)

public:
    explicit DesktopBackShortcuts(QQuickItem* parent = nullptr);

    bool backEnabled() const { return m_backEnabled; }
    void setBackEnabled(bool enabled);

signals:
    void backEnabledChanged();
    void backRequested();

protected:
    void componentComplete() override;
    void itemChange(ItemChange change, const ItemChangeData& data) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void scheduleFocusClaim();
    void claimFocusIfUnheld();

    bool m_backEnabled = true;
    bool m_claimScheduled = false;
};

} // namespace ostrel
