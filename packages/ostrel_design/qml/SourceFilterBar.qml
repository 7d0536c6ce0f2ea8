// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import Ostrel.Design

// The chips that narrow a title's streams to one source: "all sources" first, then one per
// source in the given order, in a lazily built horizontal list 36 high. `selectedId` null (or
// undefined) means all sources; choosing a chip says `selected` with its id (null for all).
ListView {
    id: bar

    // [{id, label}]
    property var sources: []
    property var selectedId: null
    // "desktop", "mobile" or "tv".
    property string surface: "desktop"
    property string allLabel

    signal selected(var id)

    readonly property var items: withAll(sources || [], allLabel)

    function withAll(list, label) {
        const out = [{ id: null, label: label }]
        for (let i = 0; i < list.length; ++i)
            out.push(list[i])
        return out
    }
    readonly property bool noneSelected: selectedId === null || selectedId === undefined

    orientation: ListView.Horizontal
    implicitHeight: 36
    height: 36
    spacing: 8
    clip: true
    boundsBehavior: Flickable.StopAtBounds
    // Arrows belong to the focus layer (TV) or the chips, not to the list's current index.
    keyNavigationEnabled: false
    model: items

    delegate: Item {
        id: slot

        required property var modelData
        required property int index
        readonly property bool isAll: index === 0

        width: chip.implicitWidth
        height: bar.height

        ChoiceRow {
            id: chip
            objectName: "source_filter_" + (slot.isAll ? "all" : String(slot.modelData.id))
            focusId: objectName
            anchors.verticalCenter: parent.verticalCenter
            label: slot.modelData.label
            dense: true
            tvStyle: bar.surface === "tv"
            selected: slot.isAll ? bar.noneSelected : !bar.noneSelected && slot.modelData.id === bar.selectedId
            onActivated: bar.selected(slot.isAll ? null : slot.modelData.id)
        }
    }
}
