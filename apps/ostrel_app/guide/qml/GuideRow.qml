// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import QtQuick.Controls
import Ostrel.Core
import Ostrel.Design
import Ostrel.Design.Focus

// qmllint disable unqualified

// One guide of the list: its title and status, the switch, move up and down, retry after a
// failure, remove for an added guide, and the failure's warning under it.
Column {
    id: guideRow

    property var row: ({})
    property bool divider: false

    signal toggled(bool enabled)
    signal moved(int delta)
    signal retried()
    signal removed()

    // The buttons stay the same items while the row is read again, so a focused one keeps the
    // focus; those the row does not offer are hidden.
    readonly property var buttonKeys: ["up", "down", "retry", "remove"]
    function buttonAction(key, row) {
        if (key === "up")
            return { key: key, icon: "icon.chevron-up", label: L10n.text("Move up", "Monter"), text: "", enabled: !row.first, shown: true }
        if (key === "down")
            return { key: key, icon: "icon.chevron-down", label: L10n.text("Move down", "Descendre"), text: "", enabled: !row.last, shown: true }
        if (key === "retry")
            return { key: key, icon: "icon.refresh", label: L10n.text("Retry", "Réessayer"), text: L10n.text("Retry", "Réessayer"), enabled: !row.busy, shown: row.failed === true }
        return { key: key, icon: "icon.delete", label: L10n.text("Remove this guide", "Retirer ce guide"), text: L10n.text("Remove this guide", "Retirer ce guide"), enabled: true, shown: row.custom === true }
    }

    function run(key) {
        if (key === "up")
            guideRow.moved(-1)
        else if (key === "down")
            guideRow.moved(1)
        else if (key === "retry")
            guideRow.retried()
        else if (key === "remove")
            guideRow.removed()
    }

    // The focus back on the button of this key, or on the row's switch when the button is off.
    function focusOn(key) {
        for (let i = 0; i < buttonRepeater.count; ++i) {
            const button = buttonRepeater.itemAt(i)
            if (button && button.action.key === key && button.action.enabled && button.action.shown) {
                button.forceActiveFocus()
                return
            }
        }
        switchRow.forceActiveFocus()
    }

    objectName: "guide-row:" + guideRow.row.id
    spacing: 6
    bottomPadding: 10

    SettingsSwitchRow {
        id: switchRow
        objectName: "guide-switch:" + guideRow.row.id
        focusId: objectName
        width: guideRow.width
        icon: guideRow.row.custom ? "icon.external" : "icon.source"
        title: guideRow.row.title || ""
        subtitle: guideRow.row.subtitle || ""
        value: guideRow.row.enabled === true
        onToggled: value => guideRow.toggled(value)
    }
    Flow {
        x: 16
        width: guideRow.width - 32
        spacing: 8
        Repeater {
            id: buttonRepeater
            model: guideRow.buttonKeys
            delegate: FocusableRow {
                id: button
                required property string modelData
                readonly property var action: guideRow.buttonAction(button.modelData, guideRow.row)
                // Off TV a button without text is an icon with its label as tooltip.
                readonly property bool iconOnly: !Theme.tv && !button.action.text
                objectName: "guide-row:" + button.action.label
                focusId: "guide-row:" + button.action.label
                visible: button.action.shown
                enabled: button.action.enabled
                opacity: button.action.enabled ? 1 : 0.4
                radius: 10
                width: button.iconOnly ? 34 : buttonContent.implicitWidth + 20
                height: 34
                onActivated: if (button.action.enabled) guideRow.run(button.action.key)
                // The row's switch lies above its buttons but off to the side: by geometry Up
                // would skip it for the buttons of the row above.
                Keys.onUpPressed: event => {
                    switchRow.forceActiveFocus()
                    event.accepted = true
                }
                Accessible.name: button.action.label
                HoverHandler { id: hover }
                ToolTip.visible: button.iconOnly && hover.hovered
                ToolTip.text: button.action.label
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
                        Icon { anchors.verticalCenter: parent.verticalCenter; width: 16; height: 16; name: button.action.icon; color: Theme.white70 }
                        Text {
                            textFormat: Text.PlainText
                            visible: !button.iconOnly
                            anchors.verticalCenter: parent.verticalCenter
                            text: Theme.tv ? button.action.label : button.action.text
                            font: Theme.label2.font
                            color: Theme.textPrimary
                        }
                    }
                }
            }
        }
    }
    InlineNotice {
        objectName: "guide-row-warning:" + guideRow.row.id
        visible: guideRow.row.failed === true
        x: 16
        width: guideRow.width - 32
        tone: "warning"
        icon: "icon.warning"
        text: guideRow.row.errorText || ""
    }
    Rectangle {
        visible: guideRow.divider
        x: 16
        width: guideRow.width - 16
        height: 1
        color: Theme.white08
    }
}
