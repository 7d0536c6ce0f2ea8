// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import Ostrel.Core
import Ostrel.Design
import Ostrel.Design.Focus
import Ostrel.Settings

// qmllint disable unqualified

// Right after a link: the export of what was watched here, then the import of what Simkl
// already knows, one step at a time, and a last word.
Item {
    id: dialog

    property bool open: false
    readonly property SimklConnectedDialogState flow: SimklConnectedDialogState {}
    readonly property string step: dialog.flow.step

    function show() {
        dialog.flow.start()
        dialog.open = true
    }
    // Each step's actions come after the loading step; on TV the remote needs them focused
    // (the code the user was on has gone with the PIN panel).
    function focusStep() {
        if (!dialog.open || !Theme.tv)
            return
        if (dialog.step === "done" && dialog.doneControl)
            dialog.doneControl.forceActiveFocus()
        else if ((dialog.step === "export" || dialog.step === "import") && dialog.stepControls)
            dialog.stepControls.takeFirstFocus()
    }
    property DesignButton doneControl: null
    property DialogActions stepControls: null
    onStepChanged: focusLater.restart()
    onOpenChanged: focusLater.restart()
    // Once the step's content is laid out.
    Timer {
        id: focusLater
        interval: 0
        onTriggered: dialog.focusStep()
    }

    visible: dialog.open
    z: 30

    PhoneModalLift {
        modal: dialog
        keys: dialogKeys
        shown: dialog.open
    }

    Rectangle {
        anchors.fill: parent
        color: Theme.scrim
        TapHandler {}
    }
    TvOverlayScope {
        id: dialogKeys
        anchors.fill: parent
        focus: dialog.open

        Repeater {
            model: dialog.open ? 1 : 0
            delegate: ConfirmDialogContent {
                objectName: "simkl:connected-dialog"
                Component.onCompleted: {
                    dialog.doneControl = doneButton
                    dialog.stepControls = stepActions
                }
                anchors.centerIn: parent
                width: Math.min(460, dialog.width - 32)
                title: L10n.text("Simkl connected", "Simkl connecté")
                message: dialog.step === "export"
                         ? (dialog.flow.ostrelCompleted === 1
                            ? L10n.text("1 item watched in Ostrel.\n\nDo you want to export it to Simkl?",
                                        "1 contenu visionné dans Ostrel.\n\nVeux-tu l'exporter vers Simkl ?")
                            : L10n.text("%1 items watched in Ostrel.\n\nDo you want to export them to Simkl?",
                                        "%1 contenus visionnés dans Ostrel.\n\nVeux-tu les exporter vers Simkl ?").arg(dialog.flow.ostrelCompleted))
                         : dialog.step === "import"
                         ? (dialog.flow.simklCompleted === 1
                            ? L10n.text("1 entry found on your Simkl account.\n\nDo you want to import it into Ostrel?",
                                        "1 entrée trouvée sur ton compte Simkl.\n\nVeux-tu l'importer dans Ostrel ?")
                            : L10n.text("%1 entries found on your Simkl account.\n\nDo you want to import them into Ostrel?",
                                        "%1 entrées trouvées sur ton compte Simkl.\n\nVeux-tu les importer dans Ostrel ?").arg(dialog.flow.simklCompleted))
                         : dialog.step === "done"
                         ? L10n.text("Your Ostrel watch history will be automatically sent to Simkl.",
                                     "Tes lectures dans Ostrel seront envoyées automatiquement à Simkl.")
                         : ""

                Column {
                    spacing: 12
                    DotSpinner {
                        objectName: "simkl:dialog-loading"
                        visible: dialog.step === "loading"
                        width: 24
                        height: 24
                        running: visible
                    }
                    Text {
                        objectName: "simkl:dialog-error"
                        textFormat: Text.PlainText
                        visible: dialog.flow.errorText.length > 0
                        width: parent.width
                        wrapMode: Text.Wrap
                        text: dialog.flow.errorText
                        font: Theme.body2.font
                        color: Theme.accentRed
                    }
                    DialogActions {
                        id: stepActions
                        visible: dialog.step === "export" || dialog.step === "import"
                        width: parent.width
                        busy: dialog.flow.busy
                        confirmAutofocus: true
                        confirmLabel: dialog.step === "export" ? L10n.text("Export", "Exporter") : L10n.text("Import", "Importer")
                        cancelLabel: L10n.text("Skip", "Passer")
                        confirmKey: "simkl:dialog-confirm"
                        cancelKey: "simkl:dialog-skip"
                        onConfirmed: dialog.flow.confirm()
                        onCancelled: dialog.flow.skip()
                    }
                    DesignButton {
                        id: doneButton
                        objectName: "simkl:dialog-done"
                        focusId: "simkl:dialog-done"
                        region: "tv-overlay"
                        visible: dialog.step === "done"
                        autofocus: visible
                        isEntryPoint: visible
                        text: L10n.text("Done", "Terminer")
                        onClicked: dialog.open = false
                    }
                }
            }
        }
    }
}
