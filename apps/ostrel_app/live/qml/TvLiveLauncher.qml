// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import Ostrel.Core
import Ostrel.Design
import Ostrel.Design.Focus
import Ostrel.Live

// The TV launcher's channel: its logo and name, the card that resumes it in the player and
// what the player's keys do.
Item {
    id: launcher

    property LiveScreenModel screen

    Column {
        anchors.centerIn: parent
        width: Math.min(parent.width - 80, 720)
        spacing: 14
        ChannelLogo {
            anchors.horizontalCenter: parent.horizontalCenter
            logo: launcher.screen.initialLogo
        }
        Text {
            textFormat: Text.PlainText
            objectName: "live:tv-channel-name"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            elide: Text.ElideRight
            text: launcher.screen.initialName
            color: Theme.textPrimary
            font: Theme.title2.font
        }
        Text {
            textFormat: Text.PlainText
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            elide: Text.ElideRight
            text: launcher.screen.initialSubtitle
            color: Theme.white70
        }
        FocusCard {
            id: resumeCard
            objectName: "live:tv-resume"
            focusId: "live:tv-resume"
            anchors.horizontalCenter: parent.horizontalCenter
            autofocus: true
            isEntryPoint: true
            entryPriority: 100
            width: resumeRow.implicitWidth + 40
            height: 56
            radius: 12
            onActivated: launcher.screen.resumeOnTv()
            Row {
                id: resumeRow
                anchors.centerIn: parent
                spacing: 10
                Icon { name: "icon.play"; width: 22; height: 22; color: "white"; anchors.verticalCenter: parent.verticalCenter }
                Text {
                    textFormat: Text.PlainText
                    text: L10n.text("Resume live TV", "Reprendre le direct")
                    color: "white"
                    font.pixelSize: 18
                    anchors.verticalCenter: parent.verticalCenter
                }
            }
        }
        Text {
            textFormat: Text.PlainText
            objectName: "live:tv-hint"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            // Says what the player's keys do: left opens the channels.
            text: L10n.text("In the player: up and down to zap, left for channels and guide, right for the menu.",
                            "Dans le lecteur : haut et bas pour zapper, gauche pour les chaînes et le guide, droite pour le menu.")
            color: Theme.white70
        }
    }
}
