// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import Ostrel.Account
import Ostrel.Design.Focus

// One preset to choose: a round pressable tile, ringed in brand red while selected.
FocusableTile {
    id: tile

    property string avatarKey
    property bool selected: false
    property real size: 62

    signal chosen()

    objectName: "avatar-choice:" + avatarKey
    width: size
    height: size
    radius: size / 2
    region: "tv-page"
    focusScale: 1.06
    onActivated: tile.chosen()

    Accessible.role: Accessible.Button
    Accessible.name: AvatarKeys.label(avatarKey)
    Accessible.selected: selected

    Rectangle {
        id: glow
        anchors.centerIn: parent
        width: tile.size + 2
        height: width
        radius: width / 2
        color: "transparent"
        border.width: 10
        border.color: "#33D90416"
        opacity: tile.selected ? 1 : 0
        Behavior on opacity { NumberAnimation { duration: 160 } }
    }
    Rectangle {
        x: 4
        y: 4
        width: tile.size - 8
        height: width
        radius: width / 2
        color: "transparent"
        border.width: 2
        border.color: tile.selected ? "#E6D90416" : "#1FFFFFFF"
        Behavior on border.color { ColorAnimation { duration: 160 } }
    }
    ProfileAvatar {
        anchors.centerIn: parent
        avatarKey: tile.avatarKey
        size: tile.size - 12
    }
}
