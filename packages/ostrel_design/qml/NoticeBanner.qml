// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import Ostrel.Design

// A floating notice pill, at most 560 wide: the leading sign (spinner or progress ring while
// busy, else the icon), the message in up to `maximumLines` lines, and its actions.
Item {
    id: banner

    property string message
    property bool busy: false
    // Below 0: no progress to show.
    property real progress: -1
    property string icon
    property color iconColor: Theme.white70
    property int maximumLines: 4
    default property alias actions: actionRow.data
    readonly property bool hasActions: actionRow.children.length > 0
    readonly property real leftPad: 20
    readonly property real topPad: hasActions ? 8 : 14
    readonly property real rightPad: hasActions ? 8 : 22
    readonly property real bottomPad: hasActions ? 8 : 14

    implicitWidth: Math.min(560, leftPad + 18 + 12 + messageText.implicitWidth + (hasActions ? 12 + actionRow.implicitWidth : 0) + rightPad)
    implicitHeight: Math.max(messageText.implicitHeight, actionRow.implicitHeight, 18) + topPad + bottomPad

    SoftShadow {
        anchors.fill: surface
        radius: surface.radius
        color: Qt.rgba(0, 0, 0, 0.4)
        blur: 24
        offsetY: 10
    }

    Rectangle {
        id: surface
        width: Math.min(560, banner.width)
        height: banner.height
        radius: Math.min(999, height / 2)
        color: Theme.surfaceDeep
        border.width: 1
        border.color: Theme.white10

        Item {
            id: lead
            x: banner.leftPad
            anchors.verticalCenter: parent.verticalCenter
            width: banner.busy ? 16 : 18
            height: width

            DotSpinner {
                objectName: "notice-banner:spinner"
                anchors.fill: parent
                visible: banner.busy && Theme.tv && banner.progress < 0
                color: "#FFF5F5F5"
            }
            ProgressRing {
                objectName: "notice-banner:ring"
                anchors.fill: parent
                visible: banner.busy && !(Theme.tv && banner.progress < 0)
                strokeWidth: 2
                color: "#FFF5F5F5"
                trackColor: Theme.white12
                value: banner.progress < 0 ? -1 : Math.max(0, Math.min(1, banner.progress))
            }
            Icon {
                anchors.fill: parent
                visible: !banner.busy && banner.icon.length > 0
                name: banner.icon
                color: banner.iconColor
            }
        }
        Text {
            id: messageText
            textFormat: Text.PlainText
            x: lead.x + lead.width + 12
            anchors.verticalCenter: parent.verticalCenter
            width: parent.width - x - (banner.hasActions ? actionRow.width + 12 : 0) - banner.rightPad
            text: banner.message
            font.family: Theme.body2.font.family
            font.pixelSize: Theme.body2.font.pixelSize
            font.weight: 600
            color: "#FFF5F5F5"
            wrapMode: Text.Wrap
            maximumLineCount: banner.maximumLines
            elide: Text.ElideRight
        }
        Row {
            id: actionRow
            anchors.right: parent.right
            anchors.rightMargin: banner.rightPad
            anchors.verticalCenter: parent.verticalCenter
            spacing: 8
        }
    }
}
