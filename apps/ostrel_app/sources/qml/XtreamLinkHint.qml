// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import Ostrel.Core
import Ostrel.Design

// Offered by the M3U form when the playlist address is really an Xtream portal link.
Rectangle {
    id: hint
    property bool enabled: true
    signal useXtream()
    signal continueWithM3u()

    objectName: "xtream-link-hint"
    implicitHeight: column.implicitHeight + 32
    radius: 14
    color: Qt.rgba(Theme.brandRed.r, Theme.brandRed.g, Theme.brandRed.b, 0.14)
    border.width: 1.5
    border.color: Qt.rgba(Theme.brandRed.r, Theme.brandRed.g, Theme.brandRed.b, 0.45)

    Column {
        id: column
        x: 16
        y: 16
        width: hint.width - 32
        spacing: 0
        Row {
            spacing: 10
            Icon {
                name: "icon.info"
                width: 20; height: 20
                color: "#FF9A9A"
            }
            Text {
                textFormat: Text.PlainText
                width: column.width - 30
                wrapMode: Text.Wrap
                text: L10n.text("This URL comes from an Xtream portal", "Cette URL provient d'un portail Xtream")
                font.family: Theme.body1.font.family
                font.pixelSize: Theme.body1.font.pixelSize
                font.weight: Font.Bold
                color: "#FF9A9A"
            }
        }
        Item { width: 1; height: 8 }
        Text {
            textFormat: Text.PlainText
            width: column.width
            wrapMode: Text.Wrap
            text: L10n.text("The Xtream format offers better reliability (id-based matching) than M3U's title matching, and is faster for large catalogues.",
                            "Le format Xtream offre une meilleure fiabilité (correspondances par identifiants) que la correspondance par titres en M3U, et est plus rapide pour les gros catalogues.")
            font: Theme.body2.font
            color: Theme.white70
        }
        Item { width: 1; height: 14 }
        Row {
            width: column.width
            spacing: 10
            DesignButton {
                id: use
                objectName: "xtream-link-hint:use"
                width: column.width - later.width - 10
                kind: "filled"
                icon: "icon.check"
                enabled: hint.enabled
                text: L10n.text("Use Xtream (recommended)", "Utiliser Xtream (recommandé)")
                onClicked: hint.useXtream()
            }
            DesignButton {
                id: later
                objectName: "xtream-link-hint:m3u"
                kind: "text"
                enabled: hint.enabled
                text: L10n.text("Continue with M3U", "Continuer en M3U")
                onClicked: hint.continueWithM3u()
            }
        }
    }
}
