// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import Ostrel.Design

// A featured area's pill: brand red when primary, outlined otherwise. Without a label it is a
// 52 round button holding its glyph alone, so screen readers say `accessibleLabel` instead.
DesignButton {
    id: button

    property bool primary: false
    property string label
    property string accessibleLabel
    readonly property bool iconOnly: button.label.length === 0

    kind: button.primary ? "filled" : "outlined"
    text: button.label
    radius: height / 2
    width: button.iconOnly ? 52 : implicitWidth
    height: button.iconOnly ? 52 : implicitHeight
    horizontalPadding: button.iconOnly ? 0 : 18
    iconSize: button.iconOnly ? 22 : 18
    Accessible.name: button.iconOnly ? button.accessibleLabel : button.label
}
