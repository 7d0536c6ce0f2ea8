// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import Ostrel.Core
import Ostrel.Design
import Ostrel.Design.Focus
import Ostrel.Settings

// qmllint disable unqualified

// Rebuild the catalogue and search, and reset the local data, each after its confirmation;
// neither starts while one runs. The confirmations stand over `overlayParent`.
Column {
    id: section

    property Item overlayParent: null
    readonly property bool tv: Theme.tv
    readonly property MaintenanceSectionState jobs: MaintenanceSectionState {}
    readonly property string rebuildTitle: L10n.text("Rebuild catalogue & search", "Reconstruire le catalogue et la recherche")
    readonly property string rebuildText: L10n.text("Clears the search index and TV guide cache, then re-indexes your sources. Your data is not affected.",
                                                    "Efface l'index de recherche et le cache du guide TV, puis ré-indexe tes sources. Tes données ne sont pas touchées.")
    readonly property string resetTitle: L10n.text("Reset local data", "Réinitialiser les données locales")
    readonly property string resetText: L10n.text("Deletes all local data (sources, favourites, history, caches) and restores it from the server. App preferences are kept.",
                                                  "Supprime toutes les données locales (sources, favoris, historique, caches) et les restaure depuis le serveur. Les préférences de l'app sont conservées.")

    // Each job runs once its confirmation answers yes; neither is asked while one runs.
    function confirmRebuildCatalogue() {
        section.ask("rebuild")
    }
    function confirmResetLocalData() {
        section.ask("reset")
    }
    function ask(job) {
        if (section.jobs.busy)
            return
        confirm.job = job
        confirm.open = true
    }

    spacing: 0

    // Only the rows of the surface exist, so that each key names one row.
    Loader {
        width: section.width
        active: section.tv
        sourceComponent: Column {
            spacing: 14
            SettingsLinkRow {
                width: parent.width
                focusId: "maintenance:rebuild"
                icon: "icon.refresh"
                title: section.rebuildTitle
                subtitle: section.rebuildText
                onTriggered: section.confirmRebuildCatalogue()
            }
            SettingsLinkRow {
                width: parent.width
                focusId: "maintenance:reset"
                icon: "icon.delete"
                title: section.resetTitle
                subtitle: section.resetText
                onTriggered: section.confirmResetLocalData()
            }
        }
    }
    Loader {
        width: section.width
        active: !section.tv
        sourceComponent: Column {
            SettingsActionRow {
                objectName: "maintenance:rebuild"
                focusId: "maintenance:rebuild"
                width: parent.width
                icon: "icon.refresh"
                title: section.rebuildTitle
                subtitle: section.rebuildText
                busy: section.jobs.busy
                divider: true
                onTriggered: section.confirmRebuildCatalogue()
            }
            SettingsActionRow {
                objectName: "maintenance:reset"
                focusId: "maintenance:reset"
                width: parent.width
                icon: "icon.delete"
                title: section.resetTitle
                subtitle: section.resetText
                destructive: true
                actionable: !section.jobs.busy
                onTriggered: section.confirmResetLocalData()
            }
        }
    }

    Item {
        id: confirm
        property bool open: false
        property string job: "reset"
        readonly property bool reset: confirm.job === "reset"
        parent: section.overlayParent
        anchors.fill: parent
        visible: confirm.open
        z: 30

        PhoneModalLift {
            modal: confirm
            keys: confirmKeys
            shown: confirm.open
        }

        function answer(yes) {
            confirm.open = false
            if (!yes)
                return
            if (confirm.reset)
                section.jobs.resetLocalData()
            else
                section.jobs.rebuildCatalogue()
        }

        Rectangle {
            anchors.fill: parent
            color: Theme.scrim
            TapHandler { onTapped: confirm.answer(false) }
        }
        TvOverlayScope {
            id: confirmKeys
            anchors.fill: parent
            focus: confirm.open
            Keys.onEscapePressed: confirm.answer(false)
            Item {
                id: confirmBox
                anchors.fill: parent
                Component.onCompleted: SurfaceHelpers.wrapForTvSurface(section, confirmBox)
                Repeater {
                    model: confirm.open ? 1 : 0
                    delegate: ConfirmDialogContent {
                        objectName: "maintenance:confirm"
                        anchors.centerIn: parent
                        width: Math.min(implicitWidth, confirm.width - 32)
                        title: confirm.reset ? L10n.text("Reset local data?", "Réinitialiser les données locales ?")
                                             : L10n.text("Rebuild catalogue & search?", "Reconstruire le catalogue et la recherche ?")
                        message: confirm.reset
                                 ? L10n.text("All local data is deleted and re-downloaded from the server. Any changes not yet synced, including while offline, will be lost permanently. App preferences are kept.",
                                             "Toutes les données locales sont supprimées puis retéléchargées depuis le serveur. Les changements non encore synchronisés, y compris hors-ligne, seront définitivement perdus. Les préférences de l'app sont conservées.")
                                 : L10n.text("This clears the local search index and guide cache and rebuilds them from your sources. Nothing you saved is removed.",
                                             "Ceci efface l'index de recherche et le cache du guide, puis les reconstruit depuis tes sources. Rien de ce que tu as enregistré n'est supprimé.")
                        DialogActions {
                            width: parent.width
                            tone: confirm.reset ? "destructive" : "neutral"
                            confirmLabel: confirm.reset ? L10n.text("Reset", "Réinitialiser") : L10n.text("Rebuild", "Reconstruire")
                            cancelLabel: L10n.text("Cancel", "Annuler")
                            confirmKey: "maintenance:confirm-yes"
                            cancelKey: "maintenance:confirm-no"
                            onConfirmed: confirm.answer(true)
                            onCancelled: confirm.answer(false)
                        }
                    }
                }
            }
        }
    }
}
