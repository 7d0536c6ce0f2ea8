// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import Ostrel.Design
import Ostrel.Sources

// A text as a QR code on a white rounded card, for a phone to scan from the screen.
Item {
    id: card

    property string text
    property real edge: 240
    property string key
    property real outerPadding: 16
    property real innerPadding: 10
    property real radius: 24
    property bool shadow: false
    readonly property int moduleCount: code.moduleCount

    implicitWidth: edge + 2 * outerPadding
    implicitHeight: edge + 2 * outerPadding

    SoftShadow {
        anchors.fill: face
        visible: card.shadow
        radius: card.radius
        color: Qt.rgba(0, 0, 0, 0.35)
        blur: 40
        offsetY: 18
    }

    Rectangle {
        id: face
        anchors.fill: parent
        radius: card.radius
        color: "#FFFFFFFF"

        QrCodeImage {
            id: code
            objectName: card.key.length > 0 ? card.key : "qr-code"
            x: card.outerPadding
            y: card.outerPadding
            width: card.edge
            height: card.edge
            text: card.text
            padding: card.innerPadding
            Accessible.role: Accessible.Graphic
            Accessible.name: "qr code"
        }
    }
}
