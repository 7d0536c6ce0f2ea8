// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import Ostrel.Core
import Ostrel.Design
import Ostrel.Design.Focus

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

    // A steady colour per avatar key.
    function tint(key) {
        let hash = 0
        for (let i = 0; i < key.length; ++i)
            hash = (hash * 31 + key.charCodeAt(i)) % 360
        return Qt.hsla(hash / 360, 0.55, 0.42, 1)
    }

    Rectangle {
        width: hero.width
        height: hero.height
        radius: hero.radius
        color: Theme.white04

        Rectangle {
            id: avatar
            objectName: "identity-hero:avatar"
            x: hero.inner
            anchors.verticalCenter: parent.verticalCenter
            width: hero.avatarSize
            height: hero.avatarSize
            radius: width / 2
            color: hero.signedIn ? hero.tint(hero.avatarKey) : Theme.white08
            Icon {
                visible: !hero.signedIn
                anchors.centerIn: parent
                width: 28
                height: 28
                name: "icon.profile"
                color: Theme.white70
            }
            Text {
                textFormat: Text.PlainText
                visible: hero.signedIn
                anchors.centerIn: parent
                text: hero.name.length > 0 ? hero.name.charAt(0).toUpperCase() : ""
                font.family: Theme.title1.font.family
                font.pixelSize: hero.avatarSize * 0.42
                font.weight: Font.Bold
                color: Theme.textPrimary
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
