// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import Ostrel.Core
import Ostrel.Design
import Ostrel.Design.Focus
import Ostrel.Sources

// qmllint disable unqualified

// The import under way, then its summary: how many add-ons came in, which failed, or why the
// whole import failed.
Column {
    id: resultView

    required property StremioImportState flow
    property bool tv: false

    // "Done" was pressed.
    signal finished()

    spacing: 14

    Row {
        visible: resultView.flow.importing
        spacing: 12
        LoadingIndicator { sizeClass: "md" }
        Text {
            textFormat: Text.PlainText
            text: L10n.text("Validating...", "Validation...")
            font: Theme.body1.font
            color: Theme.textPrimary
        }
    }
    StatePanel {
        objectName: "stremio-import:summary"
        visible: !resultView.flow.importing
        width: parent.width
        height: 260
        heightBounded: false
        tone: resultView.flow.importErrorText.length > 0 ? "error" : "neutral"
        icon: resultView.flow.importErrorText.length > 0 ? "icon.error" : "icon.check"
        title: resultView.flow.importErrorText.length > 0 ? L10n.text("Sources unavailable", "Sources indisponibles")
                                                    : L10n.text("Import complete", "Import terminé")
        message: resultView.flow.importErrorText.length > 0 ? resultView.flow.importErrorText
               : resultView.flow.failed === 0
               ? L10n.text("%1 addon(s) imported.", "%1 addon(s) importé(s).").arg(resultView.flow.imported)
               : L10n.text("%1 imported, %2 failed.", "%1 importé(s), %2 échoué(s).").arg(resultView.flow.imported).arg(resultView.flow.failed)
        details: resultView.flow.importErrorText
        detailsLabel: L10n.text("Details", "Détails")
    }
    Repeater {
        model: resultView.flow.importing ? [] : resultView.flow.failedNames
        delegate: Row {
            required property string modelData
            spacing: 8
            Icon { width: 16; height: 16; name: "icon.error"; color: Theme.accentRed }
            Text {
                textFormat: Text.PlainText
                text: modelData
                font: Theme.body2.font
                color: Theme.textPrimary
            }
        }
    }
    DesignButton {
        objectName: "stremio-import:done"
        focusId: "stremio-import:done"
        region: "tv-page"
        visible: !resultView.flow.importing
        autofocus: resultView.tv && visible
        isEntryPoint: visible
        width: parent.width
        text: L10n.text("Done", "Terminer")
        onClicked: resultView.finished()
    }
}
