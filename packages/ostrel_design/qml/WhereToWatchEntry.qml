// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import Ostrel.Design
import Ostrel.Design.Focus

// One place a title can be watched: its name (middle ellipsis), a tag, and a subtitle or an
// amber warning; brand-red tinted when selected. With `actionable` it is a button.
FocusableRow {
    id: entry

    property string title
    property string subtitle
    property string tag
    property string warning
    property bool selected: false
    property bool actionable: false
    // The names of the title's and the warning's texts, for the screens' tests.
    property string titleName: "where-to-watch:title"
    property string warningName: "where-to-watch:warning"

    enabled: actionable
    radius: 10
    implicitWidth: 360
    implicitHeight: box.height

    Rectangle {
        id: box
        width: entry.width
        height: column.implicitHeight + 20
        radius: 10
        color: entry.selected ? Qt.rgba(0xD9 / 255, 0x04 / 255, 0x16 / 255, 0.12) : Theme.white04
        border.width: entry.selected ? 1 : 0
        border.color: Qt.rgba(0xD9 / 255, 0x04 / 255, 0x16 / 255, 0.45)

        Behavior on color {
            ColorAnimation { duration: Motion.motionDuration(Theme.durationInk) }
        }

        Column {
            id: column
            x: 12
            y: 10
            width: box.width - 24

            Item {
                width: parent.width
                height: Math.max(name.implicitHeight, tagText.implicitHeight)
                MiddleEllipsisText {
                    id: name
                    objectName: entry.titleName
                    width: parent.width - (tagText.visible ? tagText.width + 8 : 0)
                    text: entry.title
                    font: Qt.font({ family: Theme.body2.font.family, pixelSize: Theme.body2.font.pixelSize, weight: 700, letterSpacing: 0.3 })
                }
                Text {
                    id: tagText
                    textFormat: Text.PlainText
                    visible: entry.tag.length > 0
                    anchors.right: parent.right
                    width: Math.min(implicitWidth, parent.width * 0.4)
                    text: entry.tag
                    font: Theme.label3.font
                    color: Theme.white70
                    wrapMode: Text.Wrap
                    maximumLineCount: 2
                    horizontalAlignment: Text.AlignRight
                }
            }
            Text {
                textFormat: Text.PlainText
                visible: entry.warning.length === 0 && entry.subtitle.length > 0
                width: parent.width
                topPadding: 3
                text: entry.subtitle
                font: Theme.label3.font
                color: Theme.white70
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
            }
            Row {
                visible: entry.warning.length > 0
                topPadding: 4
                spacing: 4
                width: parent.width
                Icon {
                    width: 13
                    height: 13
                    name: "icon.warning"
                    color: Theme.amber
                }
                Text {
                    objectName: entry.warningName
                    textFormat: Text.PlainText
                    width: parent.width - 17
                    text: entry.warning
                    font: Theme.label3.font
                    color: Theme.amber
                    wrapMode: Text.Wrap
                    maximumLineCount: 2
                    elide: Text.ElideRight
                }
            }
        }
    }
}
