// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import Ostrel.Design
import Ostrel.Design.Focus
import Ostrel.Account

// One profile of the picker: its avatar in a rounded square over its name.
FocusableTile {
    id: tile

    property var profile: ({})
    property real tileWidth: 160
    property real avatarSize: 124
    property real cornerRadius: 24
    property bool busy: false

    signal picked()

    objectName: "profile-tile:" + (profile.id || "")
    width: tileWidth
    height: tileWidth + 12 + name.implicitHeight
    radius: cornerRadius
    focusScale: 1
    region: "tv-page"
    enabled: !busy
    opacity: busy ? 0.55 : 1
    onActivated: tile.picked()
    Accessible.role: Accessible.Button
    Accessible.name: profile.name || ""

    Rectangle {
        id: square
        width: tile.tileWidth
        height: tile.tileWidth
        radius: tile.cornerRadius
        color: "#0FFFFFFF"
        border.color: "#14FFFFFF"
        Behavior on color { ColorAnimation { duration: 160 } }

        ProfileAvatar {
            anchors.centerIn: parent
            avatarKey: tile.profile.avatarKey || ""
            size: tile.avatarSize
            background: "#0AFFFFFF"
        }
    }
    Text {
        id: name
        textFormat: Text.PlainText
        y: tile.tileWidth + 12
        width: tile.tileWidth
        leftPadding: 6
        rightPadding: 6
        topPadding: 4
        bottomPadding: 4
        horizontalAlignment: Text.AlignHCenter
        text: tile.profile.name || ""
        font.family: Theme.body1.font.family
        font.pixelSize: Theme.body1.font.pixelSize
        font.weight: Font.DemiBold
        color: "#F0FFFFFF"
        wrapMode: Text.Wrap
        maximumLineCount: 2
        elide: Text.ElideRight
    }
}
