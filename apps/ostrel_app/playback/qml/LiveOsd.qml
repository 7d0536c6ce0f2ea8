// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import Ostrel.Core
import Ostrel.Design

// The live channel on air: logo, name with the LIVE badge and channel label, the programme
// with its times and progress, and (unless compact) what comes next.
Item {
    id: osd

    // {name, logo, label, programme, next, progress}
    property var info: ({})
    property bool compact: false
    property real screenWidth: 1280
    readonly property real logoSize: osd.compact ? 36 : 44

    width: Math.min(parent ? parent.width : osd.screenWidth, Math.max(osd.screenWidth * 0.55, 520))
    implicitHeight: column.implicitHeight

    Column {
        id: column
        width: parent.width
        spacing: 8
        Row {
            width: parent.width
            spacing: 12
            Item {
                width: osd.logoSize
                height: osd.logoSize
                visible: (osd.info.logo || "").length > 0
                Image {
                    id: logo
                    anchors.fill: parent
                    source: osd.info.logo || ""
                    fillMode: Image.PreserveAspectFit
                    sourceSize.width: Math.round(osd.logoSize * Screen.devicePixelRatio)
                    sourceSize.height: Math.round(osd.logoSize * Screen.devicePixelRatio)
                }
                Icon {
                    anchors.fill: parent
                    visible: logo.status === Image.Error
                    name: "icon.live"
                    color: Theme.white70
                }
            }
            Column {
                width: parent.width - (osd.logoSize + 12)
                spacing: 2
                Row {
                    width: parent.width
                    spacing: 8
                    Text {
                        textFormat: Text.PlainText
                        objectName: "live-osd:name"
                        text: osd.info.name || ""
                        color: "white"
                        font.pixelSize: osd.compact ? 16 : 19
                        font.bold: true
                        elide: Text.ElideRight
                        width: Math.min(implicitWidth, (parent.width - badge.width - 16) * 0.6)
                    }
                    Rectangle {
                        id: badge
                        anchors.verticalCenter: parent.verticalCenter
                        radius: height / 2
                        color: Theme.accentRed
                        width: live.implicitWidth + 14
                        height: live.implicitHeight + 4
                        Text { textFormat: Text.PlainText; id: live; anchors.centerIn: parent; text: "LIVE"; color: "white"; font.pixelSize: 11; font.bold: true }
                    }
                    Text {
                        textFormat: Text.PlainText
                        objectName: "live-osd:label"
                        visible: text.length > 0
                        text: osd.info.label || ""
                        color: Theme.white70
                        font.pixelSize: 14
                        elide: Text.ElideRight
                        width: Math.min(implicitWidth, (parent.width - badge.width - 16) * 0.4)
                    }
                }
                Text {
                    textFormat: Text.PlainText
                    width: parent.width
                    visible: text.length > 0
                    text: osd.info.programme || ""
                    color: "white"
                    font.pixelSize: 15
                    elide: Text.ElideRight
                }
                Text {
                    textFormat: Text.PlainText
                    width: parent.width
                    visible: !osd.compact && (osd.info.next || "").length > 0
                    text: L10n.text("Next: ", "Ensuite : ") + (osd.info.next || "")
                    color: Theme.white70
                    font.pixelSize: 14
                    elide: Text.ElideRight
                }
            }
        }
        Rectangle {
            visible: osd.info.progress !== undefined && osd.info.progress >= 0
            width: parent.width
            height: 3
            radius: 1.5
            color: Qt.rgba(1, 1, 1, 0.25)
            Rectangle { width: parent.width * Math.max(0, osd.info.progress || 0); height: parent.height; radius: 1.5; color: Theme.accentRed }
        }
    }
}
