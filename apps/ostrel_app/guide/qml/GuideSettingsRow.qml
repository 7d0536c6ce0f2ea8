// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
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
            if (button && button.key === key && button.action && button.offer.shown) {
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
            delegate: GuideRowButton {
                id: button
                required property string modelData
                readonly property var offer: guideRow.buttonAction(button.modelData, guideRow.row)
                key: button.offer.key
                icon: button.offer.icon
                label: button.offer.label
                text: button.offer.text
                visible: button.offer.shown
                action: button.offer.enabled ? () => guideRow.run(button.offer.key) : null
                // The row's switch lies above its buttons but off to the side: by geometry Up
                // would skip it for the buttons of the row above.
                Keys.onUpPressed: event => {
                    switchRow.forceActiveFocus()
                    event.accepted = true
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
