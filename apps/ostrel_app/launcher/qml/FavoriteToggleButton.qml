// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import Ostrel.Design

// An icon action of a TV details page with its label drawn beside the icon, filled while
// selected; `key` names it for focus and tests.
DesignButton {
    id: toggle
    property bool selected: false
    property string label
    property string key
    objectName: toggle.key
    focusId: toggle.key
    kind: "outlined"
    text: toggle.label
    fill: toggle.selected ? Theme.white18 : "transparent"
    // The label stays white on the selected fill to be read.
    foreground: Theme.textPrimary
    horizontalPadding: 18
    implicitHeight: 52
    implicitWidth: labelMetrics.advanceWidth + 2 * horizontalPadding + iconSize + 8
    TextMetrics {
        id: labelMetrics
        font: toggle.font
        text: toggle.label
    }
    radius: height / 2
    borderColor: toggle.focused ? "white" : Theme.white20
    borderWidth: toggle.focused ? 2.5 : 1
    Accessible.name: toggle.label
}
