// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import Ostrel.Design
import Ostrel.Sources

// A legal page as a QR code to read on a phone: the code of its address, its title in bold and,
// dimmed, the site and the page's path.
Column {
    id: card

    property string address
    property string title
    property string label
    property real edge: 170

    width: card.edge + 28
    spacing: 10

    QrCodeCard {
        objectName: "legal-qr:" + card.address
        text: card.address
        key: "legal-qr:" + card.address
        edge: card.edge
        outerPadding: 0
        innerPadding: 14
        radius: 20
    }
    Text {
        textFormat: Text.PlainText
        width: card.width
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        text: card.title
        font.family: Theme.title3.font.family
        font.pixelSize: Theme.title3.font.pixelSize
        font.weight: Font.Bold
        color: Theme.textPrimary
    }
    Text {
        objectName: "legal-qr:label"
        textFormat: Text.PlainText
        width: card.width
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.WrapAnywhere
        text: card.label
        font: Theme.body2.font
        color: Theme.white70
    }
}
