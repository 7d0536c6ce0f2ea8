// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import QtQuick.Controls
import Ostrel.Design
import Ostrel.Design.Focus

// One button of a guide row. Without an action it is disabled and drawn faint; off TV a button
// without text is an icon with its label as tooltip.
FocusableRow {
    id: button

    // Which of the row's buttons this is ("up", "down", "retry", "remove").
    property string key
    property string icon
    property string label
    property string text
    // Run on activation; null disables the button.
    property var action: null

    readonly property bool iconOnly: !Theme.tv && !button.text

    objectName: "guide-row:" + button.label
    focusId: "guide-row:" + button.label
    enabled: button.action !== null
    opacity: button.enabled ? 1 : 0.4
    radius: 10
    width: button.iconOnly ? 34 : buttonContent.implicitWidth + 20
    height: 34
    onActivated: {
        const run = button.action
        if (run)
            run()
    }
    Accessible.name: button.label
    HoverHandler { id: hover }
    ToolTip.visible: button.iconOnly && hover.hovered
    ToolTip.text: button.label
    ToolTip.delay: 500
    Rectangle {
        width: button.width
        height: button.height
        radius: 10
        color: Theme.white04
        border.width: 1
        border.color: Theme.white08
        Row {
            id: buttonContent
            anchors.centerIn: parent
            spacing: 6
            Icon { anchors.verticalCenter: parent.verticalCenter; width: 16; height: 16; name: button.icon; color: Theme.white70 }
            Text {
                textFormat: Text.PlainText
                visible: !button.iconOnly
                anchors.verticalCenter: parent.verticalCenter
                text: Theme.tv ? button.label : button.text
                font: Theme.label2.font
                color: Theme.textPrimary
            }
        }
    }
}
