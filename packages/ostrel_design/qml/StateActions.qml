// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import Ostrel.Design

// The action area of a state panel: "column" (full-width buttons, primary first, 8 apart),
// "wrap" (12 apart, rows 8 apart, from the start) or "centre" (centred, rows 4 apart).
Item {
    id: area

    property var primaryAction: null
    property var actions: []
    property string layout: "wrap"
    property bool overlay: false
    property bool autofocusPrimary: false

    readonly property var entries: (primaryAction ? [{ action: primaryAction, primary: true }] : [])
        .concat((actions || []).map(a => ({ action: a, primary: false })))
    readonly property real gap: layout === "column" ? 8 : 12
    readonly property real rowGap: layout === "column" ? 8 : layout === "centre" ? 4 : 8
    property real naturalWidth: 0

    function measure() {
        let sum = 0
        for (let i = 0; i < buttons.count; ++i) {
            const b = buttons.itemAt(i)
            if (b)
                sum += b.implicitWidth + (i > 0 ? gap : 0)
        }
        naturalWidth = sum
    }

    visible: entries.length > 0
    implicitWidth: layout === "column" ? width : naturalWidth
    implicitHeight: visible ? flow.height : 0

    Flow {
        id: flow
        width: area.layout === "column" ? area.width + 0 : Math.min(area.width + area.gap, area.naturalWidth + area.gap)
        x: area.layout === "centre" ? Math.max(0, (area.width - flow.width + area.gap) / 2) : 0
        spacing: 0

        Repeater {
            id: buttons
            model: area.entries
            delegate: Item {
                required property var modelData
                required property int index
                width: area.layout === "column" ? flow.width : action.implicitWidth + area.gap
                height: action.implicitHeight + (area.layout === "column" && index === area.entries.length - 1 ? 0 : area.rowGap)
                implicitWidth: action.implicitWidth

                StateActionButton {
                    id: action
                    width: area.layout === "column" ? parent.width : implicitWidth
                    action: modelData.action
                    primary: modelData.primary
                    overlay: area.overlay
                    fullWidth: area.layout === "column"
                    autofocus: modelData.primary && area.autofocusPrimary
                    onImplicitWidthChanged: area.measure()
                }
            }
            onCountChanged: area.measure()
        }
    }
    Component.onCompleted: measure()
}
