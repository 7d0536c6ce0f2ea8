// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import Ostrel.Design
import Ostrel.Account

// The top of the signed-in account screen: the current profile (or, without one, the account
// itself) and the account's address, with a ring while the account is loading.
Rectangle {
    id: card
    objectName: "account:header"

    // {email}: the signed-in user.
    property var user: ({})
    // The current profile, or empty when none is selected.
    property var profile: ({})
    property bool loading: false
    readonly property string email: card.user.email || ""
    readonly property bool hasProfile: card.profile !== null && card.profile !== undefined && (card.profile.id || "").length > 0

    implicitHeight: Math.max(64, texts.implicitHeight) + 40
    radius: 16
    gradient: Gradient {
        orientation: Gradient.Horizontal
        GradientStop { position: 0.0; color: Qt.rgba(Theme.accentRed.r, Theme.accentRed.g, Theme.accentRed.b, 0.32) }
        GradientStop { position: 1.0; color: Qt.rgba(Theme.accentRed.r, Theme.accentRed.g, Theme.accentRed.b, 0.04) }
    }

    // The diagonal: a second layer darkening towards the bottom.
    Rectangle {
        anchors.fill: parent
        radius: card.radius
        gradient: Gradient {
            GradientStop { position: 0.0; color: "transparent" }
            GradientStop { position: 1.0; color: Qt.rgba(0, 0, 0, 0.22) }
        }
    }

    ProfileAvatar {
        id: avatar
        objectName: "account:header-avatar"
        x: 20
        anchors.verticalCenter: parent.verticalCenter
        size: 64
        avatarKey: card.hasProfile ? (card.profile.avatarKey || "") : card.email
        background: Qt.rgba(1, 1, 1, 0.08)
    }

    Column {
        id: texts
        x: avatar.x + avatar.width + 16
        anchors.verticalCenter: parent.verticalCenter
        width: card.width - x - 20 - (spinner.visible ? spinner.width + 12 : 0)
        spacing: 3
        Text {
            textFormat: Text.PlainText
            objectName: "account:header-name"
            width: parent.width
            text: card.hasProfile ? (card.profile.name || "") : card.email
            font.family: Theme.title2.font.family
            font.pixelSize: Theme.title2.font.pixelSize
            font.weight: Font.Bold
            color: Theme.textPrimary
            maximumLineCount: 1
            elide: Text.ElideRight
        }
        Text {
            textFormat: Text.PlainText
            objectName: "account:header-email"
            width: parent.width
            text: card.email
            font: Theme.body2.font
            color: Theme.white70
            elide: Text.ElideRight
        }
    }

    ProgressRing {
        id: spinner
        objectName: "account:header-busy"
        visible: card.loading
        anchors.right: parent.right
        anchors.rightMargin: 20
        anchors.verticalCenter: parent.verticalCenter
        width: 18
        height: 18
        strokeWidth: 2
    }
}
