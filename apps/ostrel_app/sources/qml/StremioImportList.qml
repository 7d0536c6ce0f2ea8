// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import Ostrel.Core
import Ostrel.Design
import Ostrel.Design.Focus
import Ostrel.Sources

// qmllint disable unqualified

// The account's add-ons, each with its status and selection, and the import of the chosen new
// ones; or why the list could not be read, with a retry.
Column {
    id: importList

    required property StremioImportState flow
    property bool tv: false

    spacing: 14

    LoadingIndicator {
        objectName: "stremio-import:loading"
        visible: importList.flow.loading
        sizeClass: "lg"
    }
    StatePanel {
        objectName: "stremio-import:list-error"
        visible: !importList.flow.loading && importList.flow.listErrorText.length > 0
        width: parent.width
        height: 360
        tone: "error"
        icon: "icon.error"
        title: L10n.text("Sources unavailable", "Sources indisponibles")
        message: L10n.text("We couldn't reach the server. Check your connection.", "Impossible de joindre le serveur. Vérifie ta connexion.")
        details: importList.flow.listErrorText + (importList.flow.listErrorDetail.length > 0 ? "\n" + importList.flow.listErrorDetail : "")
        detailsLabel: L10n.text("Details", "Détails")
        primaryAction: ({ label: L10n.text("Retry", "Réessayer"), key: "stremio-import:retry",
                          focusId: "stremio-import:retry", handler: () => importList.flow.loadStremioImportList() })
    }
    Text {
        visible: !importList.flow.loading && importList.flow.listErrorText.length === 0
        textFormat: Text.PlainText
        text: L10n.text("Addons to import", "Addons à importer")
        font: Theme.title3.font
        color: Theme.white70
    }
    SettingsGroup {
        visible: !importList.flow.loading && importList.flow.listErrorText.length === 0
        width: parent.width
        padding: 4
        Repeater {
            model: importList.flow.rows
            delegate: StremioImportRowTile {
                required property var modelData
                required property int index
                objectName: "stremio-import:row:" + index
                focusId: "stremio-import:row:" + index
                width: parent ? parent.width : 0
                flow: importList.flow
                addon: modelData
                rowIndex: index
                isLast: index === importList.flow.rows.length - 1
                isEntryPoint: index === 0
                autofocus: index === 0 && importList.tv && importList.flow.step === 1
            }
        }
    }
    DesignButton {
        objectName: "stremio-import:import"
        focusId: "stremio-import:import"
        region: "tv-page"
        visible: !importList.flow.loading && importList.flow.listErrorText.length === 0
        width: parent.width
        enabled: importList.flow.importCount > 0
        text: L10n.text("Import (%1)", "Importer (%1)").arg(importList.flow.importCount)
        onClicked: importList.flow.importSelectedStremioAddons()
    }
}
