// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

pragma ComponentBehavior: Bound
import QtQuick
import Ostrel.Core
import Ostrel.Design
import Ostrel.Live

// The details of one guide programme of a channel, with one action (for example "Watch
// channel"). The host places it at the bottom and closes it.
Rectangle {
    id: sheet
    objectName: "live:programme-sheet"

    // "<number> · <name>" of the channel and its logo.
    property string channelLine
    property string logo
    property string title
    property string timeRange
    // The programme's progress 0..1, or below 0 when it is not on now.
    property real progress: -1
    property string genre
    property string episode
    property string rating
    property string description
    property string actionLabel

    signal action()

    implicitHeight: column.implicitHeight + 40
    radius: 16
    color: Theme.surfaceColor

    Column {
        id: column
        x: 20
        y: 20
        width: sheet.width - 40
        spacing: 12

        Row {
            width: parent.width
            spacing: 12
            ChannelLogo { id: channelLogo; logo: sheet.logo }
            Text {
                textFormat: Text.PlainText
                width: parent.width - channelLogo.width - 12
                anchors.verticalCenter: parent.verticalCenter
                text: sheet.channelLine
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
                color: Theme.white70
                font.pixelSize: 14
            }
        }
        Text {
            textFormat: Text.PlainText
            objectName: "live:programme-title"
            width: parent.width
            text: sheet.title
            wrapMode: Text.Wrap
            color: Theme.textPrimary
            font.pixelSize: 20
            font.weight: Font.Black
        }
        Text {
            textFormat: Text.PlainText
            objectName: "live:programme-time"
            text: sheet.timeRange
            color: Theme.white70
            font.pixelSize: 14
        }
        ProgressBarThin {
            objectName: "live:programme-progress"
            width: parent.width
            visible: sheet.progress >= 0
            value: sheet.progress
        }
        Flow {
            width: parent.width
            spacing: 8
            visible: sheet.genre.length > 0 || sheet.episode.length > 0 || sheet.rating.length > 0
            ProgrammeMetaChip { visible: sheet.genre.length > 0; text: sheet.genre }
            ProgrammeMetaChip { visible: sheet.episode.length > 0; text: sheet.episode }
            ProgrammeMetaChip { visible: sheet.rating.length > 0; text: sheet.rating }
        }
        Flickable {
            width: parent.width
            height: Math.min(220, description.implicitHeight)
            visible: sheet.description.trim().length > 0
            contentHeight: description.implicitHeight
            clip: true
            Text {
                id: description
                textFormat: Text.PlainText
                width: parent.width
                text: sheet.description
                wrapMode: Text.Wrap
                color: Theme.white70
                font.pixelSize: 14
            }
        }
        DesignButton {
            objectName: "live:programme-action"
            width: parent.width
            icon: "icon.play"
            text: sheet.actionLabel
            onClicked: sheet.action()
        }
    }
}
