// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Templates as T
import Ostrel.Design

// The one modal value picker of settings rows: a group headed by the row's title with the
// empty option first, then the values in their order, the current one selected. Choosing an
// option closes it and says `chosen` (also for the empty value); dismissing it says nothing.
// Choosing the option already selected does nothing and the picker stays open.
Popup {
    id: sheet

    property string title
    property var currentValue: ""
    property string noneLabel
    // [{value, label}], in their order.
    property var entries: []

    signal chosen(var value)

    function withNone(list, label) {
        const out = [{ value: "", label: label }]
        for (let i = 0; i < list.length; ++i)
            out.push(list[i])
        return out
    }

    function present(row) {
        title = row.title
        currentValue = row.value === undefined || row.value === null ? "" : row.value
        noneLabel = row.noneLabel || ""
        entries = row.entries || []
        open()
    }

    parent: T.Overlay.overlay
    modal: true
    dim: true
    // A bottom sheet on phones, a centred panel elsewhere.
    readonly property bool sheetLayout: Theme.surface === "mobile"
    width: sheetLayout ? (parent ? parent.width : 390) : Math.min(parent ? parent.width : 480, 560)
    height: Math.min(parent ? parent.height * (sheetLayout ? 0.85 : 1) : 640, scroller.contentHeight)
    x: parent ? (parent.width - width) / 2 : 0
    y: parent ? (sheetLayout ? parent.height - height : (parent.height - height) / 2) : 0
    padding: 0
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    onOpened: options.focusSelected()

    T.Overlay.modal: Rectangle { color: Theme.scrim }
    background: Rectangle {
        radius: 24
        color: Theme.backdrop
        border.width: 1
        border.color: Theme.white10

        // Square bottom corners on the sheet.
        Rectangle {
            visible: sheet.sheetLayout
            anchors.bottom: parent.bottom
            width: parent.width
            height: parent.radius
            color: Theme.backdrop
        }
    }

    Flickable {
        id: scroller
        anchors.fill: parent
        clip: true
        contentWidth: width
        contentHeight: group.implicitHeight + 32
        boundsBehavior: Flickable.StopAtBounds

        SettingsGroup {
            id: group
            x: 16
            y: 16
            width: scroller.width - 32
            title: sheet.title
            padding: 4

            ChoiceList {
                id: options
                width: group.width
                keyPrefix: "value-picker"
                selectedValue: sheet.currentValue
                options: sheet.withNone(sheet.entries || [], sheet.noneLabel)
                // Said before closing: the opener hears the choice before the close it waits on.
                onSelected: value => {
                    sheet.chosen(value)
                    sheet.close()
                }
            }
        }
    }
}
