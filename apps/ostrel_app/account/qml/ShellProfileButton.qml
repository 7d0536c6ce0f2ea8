// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import QtQuick.Controls.Basic
import Ostrel.Core
import Ostrel.Design
import Ostrel.Design.Focus

// The shell's entry to the profiles on desktop and phones: the current profile's avatar in a
// pill, with its name and a chevron unless compact. Nothing at all without a profile.
FocusItemCore {
    id: button

    property bool hasProfile: false
    property string profileName
    property string avatarKey
    property bool compact: false
    readonly property string label: L10n.text("Active profile: ", "Profil actif : ") + button.profileName

    visible: button.hasProfile
    width: button.hasProfile ? pill.width : 0
    height: button.hasProfile ? pill.height : 0
    implicitWidth: width
    implicitHeight: height
    activeFocusOnTab: button.hasProfile

    Accessible.role: Accessible.Button
    Accessible.name: button.label

    Rectangle {
        id: pill
        width: row.width + 2 * (button.compact ? 10 : 14)
        height: row.height + 20
        radius: 999
        color: "#0DFFFFFF"
        border.width: button.focused ? 2 : 1
        border.color: button.focused ? "white" : "#1AFFFFFF"

        Row {
            id: row
            anchors.centerIn: parent
            spacing: 0
            ProfileAvatar {
                objectName: "shell-profile:avatar"
                anchors.verticalCenter: parent.verticalCenter
                avatarKey: button.avatarKey
                size: 22
                background: "#08FFFFFF"
            }
            Item { visible: !button.compact; width: 8; height: 1 }
            Text {
                textFormat: Text.PlainText
                objectName: "shell-profile:name"
                visible: !button.compact
                anchors.verticalCenter: parent.verticalCenter
                width: Math.min(implicitWidth, 110)
                text: button.profileName
                color: Theme.textPrimary
                font.family: Theme.label2.font.family
                font.pixelSize: Theme.label2.font.pixelSize
                font.weight: 700
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
            }
            Item { visible: !button.compact; width: 4; height: 1 }
            Icon {
                visible: !button.compact
                anchors.verticalCenter: parent.verticalCenter
                width: 18
                height: 18
                name: "icon.chevron-down"
                color: "#66FFFFFF"
            }
        }
    }

    HoverHandler { id: hover }
    TapHandler {
        gesturePolicy: TapHandler.ReleaseWithinBounds
        onTapped: button.activated()
    }

    ToolTip.visible: hover.hovered && button.hasProfile
    ToolTip.delay: 300
    ToolTip.text: button.label
}
