// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import Ostrel.Design

// A group of settings rows: an optional heading, then the rows in one rounded surface padded
// by `padding` above and below (callers pass 4).
Column {
    id: group

    property string title
    property real padding: 0
    property color surfaceColor: Theme.white04
    default property alias rows: body.data
    // The TV focus keeps a list at its start while focus moves near the top of a section.
    readonly property bool settingsSection: true

    spacing: 0

    Text {
        textFormat: Text.PlainText
        visible: group.title.length > 0
        leftPadding: 4
        bottomPadding: 8
        text: group.title
        color: Theme.white70
        font: Theme.title3.font
    }

    Rectangle {
        objectName: "settings-group:surface"
        width: group.width
        height: body.implicitHeight + group.padding * 2
        radius: Theme.radiusGroup
        color: group.surfaceColor
        clip: true
        antialiasing: true

        Behavior on color {
            ColorAnimation { duration: Motion.motionDuration(Theme.durationInk) }
        }

        Column {
            id: body
            y: group.padding
            width: parent.width
        }
    }
}
