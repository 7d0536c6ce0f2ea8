// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import Ostrel.Design

// A 48 pill of the details hero with an icon and a label: the primary style in brand red, the
// ghost one in translucent white. `key` names the control for focus and tests.
DesignButton {
    id: button
    property string style: "ghost"
    property string label
    property string key
    property bool tv: false
    readonly property bool active: button.hovered || button.focused
    objectName: button.key
    focusId: button.key
    kind: button.style === "primary" ? "filled" : "tonal"
    text: button.label
    radius: height / 2
    implicitHeight: button.tv ? 52 : 48
    fill: button.style === "primary" ? Theme.brandRed
        : button.active ? Qt.rgba(1, 1, 1, 0.28) : Qt.rgba(1, 1, 1, 0.18)
    borderColor: button.focused && button.tv ? "white" : "transparent"
    borderWidth: button.focused && button.tv ? 2.5 : 0
}
