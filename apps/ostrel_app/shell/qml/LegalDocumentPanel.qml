// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import Ostrel.Core
import Ostrel.Design
import Ostrel.Design.Focus
import Ostrel.Shell

// qmllint disable unqualified

// The terms and the privacy policy on a panel at the right: the document read in the app, or a
// QR code of it when it cannot be read. Left and Right switch the document (and try reading it
// again), Up and Down scroll it; Back and a tap outside close the panel.
Item {
    id: host

    property bool open: false
    property int tab: 0
    // A document that cannot be read shows its QR code until another one is chosen.
    readonly property bool qrFallback: host.document.errorText.length > 0
    readonly property var pages: ["terms", "privacy"]
    readonly property LegalDocumentState document: LegalDocumentState { page: host.pages[host.tab] }

    function showLegalDocumentDialog(page) {
        host.tab = Math.max(0, Math.min(1, host.pages.indexOf(page)))
        host.open = true
        keys.forceActiveFocus()
    }
    function close() { host.open = false }
    function tabTitle(index) {
        return index === 0 ? L10n.text("Terms of use", "Conditions d’utilisation")
                           : L10n.text("Privacy policy", "Politique de confidentialité")
    }

    visible: host.open
    z: 40

    Rectangle {
        anchors.fill: parent
        color: "#B3060709"
        TapHandler { onTapped: host.close() }
    }

    // A plain item, not a scope: the TV shell counts a focused scope as no focus at all and
    // would hand the focus back to the page behind (where Back would leave the page).
    Item {
        id: keys
        objectName: "legal-panel"
        anchors.fill: parent
        focus: host.open
        Keys.onPressed: event => {
            if (event.key === Qt.Key_Down || event.key === Qt.Key_Up) {
                const step = event.key === Qt.Key_Down ? 260 : -260
                reader.scrollBy(step)
                event.accepted = true
            } else if (event.key === Qt.Key_Left || event.key === Qt.Key_Right) {
                const next = host.tab + (event.key === Qt.Key_Right ? 1 : -1)
                if (next !== host.tab && next >= 0 && next <= 1)
                    host.tab = next
                event.accepted = true
            } else if (event.key === Qt.Key_Escape || event.key === Qt.Key_Back) {
                host.close()
                event.accepted = true
            }
        }

        Rectangle {
            id: panel
            objectName: "legal-panel:sheet"
            width: host.width * 0.62
            height: host.height
            x: host.open ? host.width - width : host.width - width * 0.92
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
            Behavior on x { NumberAnimation { duration: 220; easing.type: Easing.OutCubic } }

            Row {
                id: tabs
                x: 32
                y: 28
                spacing: 8
                Repeater {
                    model: 2
                    delegate: Rectangle {
                        required property int index
                        objectName: "legal-panel:tab:" + host.pages[index]
                        width: tabLabel.implicitWidth + 28
                        height: tabLabel.implicitHeight + 14
                        radius: height / 2
                        color: index === host.tab ? Theme.white12 : "transparent"
                        Text {
                            id: tabLabel
                            anchors.centerIn: parent
                            textFormat: Text.PlainText
                            text: host.tabTitle(parent.index)
                            font: Theme.label1.font
                            color: parent.index === host.tab ? Theme.textPrimary : Theme.white40
                        }
                    }
                }
            }
            Rectangle {
                x: 32
                y: tabs.y + tabs.height + 20
                width: panel.width - 64
                height: panel.height - y - 32
                radius: 16
                color: Theme.white04
                clip: true

                LegalPanelWebView {
                    id: reader
                    anchors.fill: parent
                    visible: !host.qrFallback
                    content: host.document.content
                    loaded: host.document.loaded
                }
                Column {
                    objectName: "legal-panel:qr"
                    visible: host.qrFallback
                    anchors.centerIn: parent
                    spacing: 16
                    LegalQrCard {
                        address: host.document.shareAddress
                        title: host.tabTitle(host.tab)
                        label: host.document.label
                        edge: 170
                    }
                    Text {
                        textFormat: Text.PlainText
                        text: L10n.text("Scan to read on your phone.", "Scanne pour lire sur ton téléphone.")
                        font: Theme.body1.font
                        color: Theme.white70
                    }
                }
            }
        }
    }
}
