// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import Ostrel.Design
import Ostrel.Design.Focus

// qmllint disable unqualified

// A compact row that picks one value in a sheet: the label of the current value (the default
// label for none or an unknown value) and a drop-down marker. Dismissing the sheet picks nothing.
FocusableTile {
    id: list

    property string title
    property var currentValue: null
    property string defaultLabel
    // [{value, label}], in their order.
    property var options: []

    signal picked(var value)

    readonly property string shownText: {
        for (let i = 0; i < list.options.length; ++i) {
            if (list.currentValue !== null && list.currentValue !== undefined && list.options[i].value === list.currentValue)
                return list.options[i].label
        }
        return list.defaultLabel
    }

    region: "tv-page"
    radius: 10
    implicitWidth: Math.min(240, shown.implicitWidth + 52)
    implicitHeight: 38
    onActivated: ScreenHelpers.openValuePickerSheet({ title: list.title, value: list.currentValue,
                                                      noneLabel: list.defaultLabel, entries: list.options,
                                                      chosen: value => list.picked(value === "" ? null : value) }, list)

    Rectangle {
        width: list.width
        height: list.height
        radius: list.radius
        color: Theme.white04
        border.width: 1
        border.color: Theme.white08
        Text {
            id: shown
            textFormat: Text.PlainText
            objectName: "option-list:text"
            x: 12
            width: parent.width - 44
            anchors.verticalCenter: parent.verticalCenter
            elide: Text.ElideRight
            text: list.shownText
            font: Theme.body2.font
            color: "#F5F5F5"
        }
        Icon {
            anchors.right: parent.right
            anchors.rightMargin: 10
            anchors.verticalCenter: parent.verticalCenter
            width: 16
            height: 16
            name: "icon.chevron-down"
            color: Theme.white70
        }
    }
}
