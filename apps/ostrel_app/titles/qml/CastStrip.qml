// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

pragma ComponentBehavior: Bound
import QtQuick
import Ostrel.Design

// The cast of a title: one card per person (photo or initial, name, character) in a
// horizontal list; on TV each photo takes the focus. `entries`: [{name, character, photo}].
Item {
    id: strip

    property var entries: []
    property real titleSize: 14
    property real secondarySize: 12
    // The phone's rail: smaller photos, tighter gaps, a fixed height.
    property bool compact: false
    readonly property real slot: strip.compact ? 92 : 132
    readonly property real nameBox: strip.compact ? 34 : strip.titleSize * 1.2 * 2

    implicitWidth: strip.entries.length === 0 ? 0 : strip.slot * strip.entries.length
    implicitHeight: strip.entries.length === 0 ? 0
        : strip.compact ? 168
        : Math.ceil(strip.titleSize * 1.2 * 2 + 20 + strip.secondarySize * 1.3 * 1.25) + strip.slot
    visible: strip.entries.length > 0

    ListView {
        anchors.fill: parent
        orientation: ListView.Horizontal
        model: strip.entries
        spacing: 12
        clip: true
        delegate: CastCard {
            id: person
            required property var modelData
            name: person.modelData.name || ""
            character: person.modelData.character || ""
            photo: person.modelData.photo || ""
            slot: strip.slot
            nameBox: strip.nameBox
            titleSize: strip.titleSize
            secondarySize: strip.secondarySize
            compact: strip.compact
        }
    }
}
