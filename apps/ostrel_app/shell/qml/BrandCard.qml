// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import Ostrel.Design

// The app's mark and name on a faint card, with one line of the panel's own under the name.
Rectangle {
    id: card

    // Goes under "Ostrel".
    default property alias detail: nameColumn.data

    implicitHeight: brand.implicitHeight + 36
    radius: 16
    color: Theme.white04

    Row {
        id: brand
        x: 20
        y: 18
        spacing: 16
        AppLogoMark { anchors.verticalCenter: parent.verticalCenter; height: 40; width: 40 }
        Column {
            id: nameColumn
            anchors.verticalCenter: parent.verticalCenter
            Text {
                textFormat: Text.PlainText
                text: "Ostrel"
                font.family: Theme.title2.font.family
                font.pixelSize: Theme.title2.font.pixelSize
                font.weight: Font.Bold
                color: Theme.textPrimary
            }
        }
    }
}
