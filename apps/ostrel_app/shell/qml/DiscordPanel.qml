// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import Ostrel.Core
import Ostrel.Design
import Ostrel.Design.Focus
import Ostrel.Settings
import Ostrel.Sources

// qmllint disable unqualified

// On TV the community is joined from a phone: a side sheet with the invitation's QR code, opened
// by the About page's Discord row. Back or a tap outside closes it.
Item {
    id: panel

    readonly property CommunityInviteState invite: CommunityInviteState {}
    readonly property bool open: panel.invite.panelOpen

    visible: panel.open
    z: 50

    onOpenChanged: if (panel.open) keys.forceActiveFocus()

    Rectangle {
        anchors.fill: parent
        color: "#B3060709"
        TapHandler { onTapped: panel.invite.closePanel() }
    }
    // A plain item, not a scope: the TV shell counts a focused scope as no focus at all and
    // would hand the focus back to the page behind (where Back would leave the page).
    Item {
        id: keys
        objectName: "discord-panel"
        anchors.fill: parent
        focus: panel.open
        Keys.onPressed: event => {
            if (event.key === Qt.Key_Escape || event.key === Qt.Key_Back || event.key === Qt.Key_Backspace) {
                panel.invite.closePanel()
                event.accepted = true
            }
        }

        Rectangle {
            objectName: "discord-panel:sheet"
            width: panel.width * 0.46
            height: panel.height
            x: panel.width - width
            color: "transparent"
            clip: true
            TapHandler {}
            // Only the left corners are rounded: the rounded box runs past the right edge.
            Rectangle {
                width: parent.width + 28
                height: parent.height
                radius: 28
                color: "#12141D"
            }

            Flickable {
                anchors.fill: parent
                anchors.leftMargin: 36
                anchors.rightMargin: 36
                anchors.topMargin: 28
                anchors.bottomMargin: 28
                contentWidth: width
                contentHeight: body.implicitHeight
                clip: true
                boundsBehavior: Flickable.StopAtBounds

                Column {
                    id: body
                    width: parent.width
                    spacing: 18

                    BrandCard {
                        id: brandCard
                        width: parent.width
                        Text {
                            textFormat: Text.PlainText
                            text: L10n.text("Community", "Communauté")
                            font: Theme.body2.font
                            color: Theme.white70
                        }
                    }
                    Text {
                        textFormat: Text.PlainText
                        text: "Discord"
                        font.family: Theme.headline2.font.family
                        font.pixelSize: Theme.headline2.font.pixelSize
                        font.weight: Font.Bold
                        color: Theme.textPrimary
                    }
                    Text {
                        textFormat: Text.PlainText
                        width: parent.width
                        wrapMode: Text.Wrap
                        text: L10n.text("Scan the code with your phone to join the Ostrel server.",
                                        "Scanne le code avec ton téléphone pour rejoindre le serveur Ostrel.")
                        font: Theme.body1.font
                        color: Theme.white70
                    }
                    QrCodeCard {
                        objectName: "discord-qr:" + panel.invite.fixedAddress
                        key: "discord-qr:" + panel.invite.fixedAddress
                        text: panel.invite.fixedAddress
                        edge: 180
                        outerPadding: 0
                        innerPadding: 14
                        radius: 20
                    }
                    Text {
                        objectName: "discord-panel:address"
                        textFormat: Text.PlainText
                        text: panel.invite.shownAddress
                        font: Theme.body1.font
                        color: Theme.textPrimary
                    }
                }
            }
        }
    }
}
