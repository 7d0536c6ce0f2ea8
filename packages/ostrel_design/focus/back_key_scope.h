// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

// Lets a desktop page close with Escape, Meta+[ or the mouse's back button.

#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

namespace ostrel {

class BackKeyScope : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool backEnabled READ backEnabled WRITE setBackEnabled NOTIFY backEnabledChanged)

public:
    explicit BackKeyScope(QQuickItem* parent = nullptr);

    bool backEnabled() const { return m_backEnabled; }
    void setBackEnabled(bool enabled);

signals:
    void backEnabledChanged();
    void backRequested();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    bool m_backEnabled = true;
};

} // namespace ostrel
