// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import Ostrel.Design

// A labelled count ("Channels", 12 345): digits grouped by three with a narrow no-break space.
Rectangle {
    id: chip

    property string label
    property string icon
    property real count: 0
    // A caller that knows the UI language passes the count written its way.
    property string countText: DesignText.groupedCount(count)

    implicitWidth: Math.max((icon.length > 0 ? 21 : 0) + labelText.implicitWidth, countLabel.implicitWidth) + 28
    implicitHeight: column.implicitHeight + 24
    radius: 12
    color: Theme.white04

    Column {
        id: column
        x: 14
        y: 12
        width: chip.width - 28
        spacing: 6

        Row {
            spacing: 6
            Icon {
                visible: chip.icon.length > 0
                width: 15
                height: 15
                name: chip.icon
                color: Theme.white40
            }
            Text {
                id: labelText
                textFormat: Text.PlainText
                width: Math.min(implicitWidth, column.width - (chip.icon.length > 0 ? 21 : 0))
                text: chip.label
                font.family: Theme.label3.font.family
                font.pixelSize: Theme.label3.font.pixelSize
                font.weight: Theme.label3.font.weight
                font.letterSpacing: 0.4
                color: Theme.white40
                wrapMode: Text.Wrap
                maximumLineCount: 2
            }
        }
        Text {
            id: countLabel
            textFormat: Text.PlainText
            objectName: "count-chip:count"
            width: Math.min(implicitWidth, column.width)
            text: chip.countText
            font.family: Theme.title2.font.family
            font.pixelSize: Theme.title2.font.pixelSize
            font.weight: 600
            color: Theme.textPrimary
            wrapMode: Text.Wrap
            maximumLineCount: 2
        }
    }
}
