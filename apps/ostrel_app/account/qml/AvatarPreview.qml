// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import Ostrel.Core
import Ostrel.Design

// The editor's preview: the avatar at 88, cross-fading when the key changes, over the name.
Column {
    id: preview

    property string avatarKey
    property string profileName

    spacing: 12

    Item {
        id: stack
        objectName: "avatar-preview"
        width: 88
        height: 88
        anchors.horizontalCenter: parent.horizontalCenter

        property string shownKey: preview.avatarKey
        property string previousKey: ""

        Connections {
            target: preview
            function onAvatarKeyChanged() {
                stack.previousKey = stack.shownKey
                stack.shownKey = preview.avatarKey
                fade.restart()
            }
        }

        ProfileAvatar {
            id: previous
            anchors.centerIn: parent
            avatarKey: stack.previousKey
            size: 88
            ringColor: "#1AFFFFFF"
            ringWidth: 1.2
            background: "#0AFFFFFF"
            opacity: 0
            visible: opacity > 0
        }
        ProfileAvatar {
            id: current
            objectName: "avatar-preview:avatar"
            anchors.centerIn: parent
            avatarKey: stack.shownKey
            size: 88
            ringColor: "#1AFFFFFF"
            ringWidth: 1.2
            background: "#0AFFFFFF"
        }
        ParallelAnimation {
            id: fade
            NumberAnimation { target: current; property: "opacity"; from: 0; to: 1; duration: 220; easing.type: Easing.BezierSpline; easing.bezierCurve: [0.215, 0.61, 0.355, 1.0, 1, 1] }
            NumberAnimation { target: previous; property: "opacity"; from: 1; to: 0; duration: 220; easing.type: Easing.BezierSpline; easing.bezierCurve: [0.215, 0.61, 0.355, 1.0, 1, 1] }
        }
    }

    Text {
        textFormat: Text.PlainText
        objectName: "avatar-preview:name"
        width: preview.width
        horizontalAlignment: Text.AlignHCenter
        text: preview.profileName.trim().length > 0 ? preview.profileName.trim() : L10n.text("Profile name", "Nom du profil")
        font.family: Theme.title2.font.family
        font.pixelSize: Theme.title2.font.pixelSize
        font.weight: Font.Bold
        color: Theme.textPrimary
        wrapMode: Text.Wrap
        maximumLineCount: 2
        elide: Text.ElideRight
    }
}
