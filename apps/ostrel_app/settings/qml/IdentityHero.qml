// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import Ostrel.Core
import Ostrel.Design
import Ostrel.Design.Focus
import Ostrel.Account

// qmllint disable unqualified

// The account at the top of the settings: "Log in" signed out, else the profile's avatar,
// name and the account e-mail. It leads to the account page.
FocusableTile {
    id: hero

    property bool signedIn: false
    property string name
    property string email
    property string avatarKey
    readonly property real avatarSize: Theme.tv ? 72 : 64
    readonly property real inner: Theme.tv ? 24 : 20

    signal triggered()

    objectName: "settings:identity-hero"
    focusId: "settings:identity-hero"
    region: "tv-page"
    isEntryPoint: true
    autofocus: true
    entryPriority: 100
    radius: Theme.radiusGroup
    implicitWidth: 480
    implicitHeight: hero.avatarSize + 2 * hero.inner
    onActivated: hero.triggered()

    Rectangle {
        width: hero.width
        height: hero.height
        radius: hero.radius
        color: Theme.white04

        // Signed out a round place with a person; signed in the profile's own avatar.
        Rectangle {
            id: avatar
            x: hero.inner
            anchors.verticalCenter: parent.verticalCenter
            width: hero.avatarSize
            height: hero.avatarSize
            radius: width / 2
            color: hero.signedIn ? "transparent" : Theme.white08
            Icon {
                visible: !hero.signedIn
                anchors.centerIn: parent
                width: 28
                height: 28
                name: "icon.profile"
                color: Theme.white70
            }
            ProfileAvatar {
                objectName: "identity-hero:avatar"
                visible: hero.signedIn
                anchors.centerIn: parent
                avatarKey: hero.avatarKey
                size: hero.avatarSize
                background: Theme.white08
            }
        }
        Column {
            x: avatar.x + avatar.width + 16
            width: parent.width - x - 48
            anchors.verticalCenter: parent.verticalCenter
            spacing: 4
            Text {
                textFormat: Text.PlainText
                objectName: "identity-hero:name"
                width: parent.width
                elide: Text.ElideRight
                text: hero.signedIn ? hero.name : L10n.text("Log in", "Se connecter")
                font: Theme.title2.font
                color: Theme.textPrimary
            }
            Text {
                textFormat: Text.PlainText
                visible: hero.signedIn && hero.email.length > 0
                width: parent.width
                elide: Text.ElideRight
                text: hero.email
                font: Theme.body2.font
                color: Theme.white70
            }
        }
        Icon {
            anchors.right: parent.right
            anchors.rightMargin: 18
            anchors.verticalCenter: parent.verticalCenter
            width: 20
            height: 20
            name: "icon.chevron-right"
            color: Theme.white70
        }
    }
}
