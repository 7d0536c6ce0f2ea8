// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include <QObject>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

class QQuickItem;

namespace ostrel {

// The room a screen keeps from the window's edges, found from the screen's own item: the mobile
// shell's chrome (its top bar and bottom navigation, published by the shell as
// "mobileShellInsets"), the TV safe inset, and the margins of a floating notice built on them.
// Answers are read when asked; a notice asks when it shows.
class PageInsets : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit PageInsets(QObject* parent = nullptr);

    // { top, bottom } of the mobile shell around the item, or undefined outside that shell.
    Q_INVOKABLE QVariant mobileShellInsets(QQuickItem* context) const;
    Q_INVOKABLE qreal mobileBottomChromeHeight(QQuickItem* context) const;
    // 5 % of the window's width on the TV theme, 0 otherwise.
    Q_INVOKABLE qreal tvSafeInset(QQuickItem* context) const;
    // { left, top, right, bottom } from the window's edges.
    Q_INVOKABLE QVariantMap statusNoticeMargin(QQuickItem* context) const;
    // { left, top } of a settings-like page's back button: the page's side margin (64, 52 or 32
    // from 1600 and 1200 wide) less 8, and 82 less the header's offset, never negative.
    Q_INVOKABLE QVariantMap settingsPageInsets(qreal pageWidth, qreal headerOffset = 0) const;
};

} // namespace ostrel
