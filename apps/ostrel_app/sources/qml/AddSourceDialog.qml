// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import Ostrel.Core
import Ostrel.Design
import Ostrel.Settings

// The add flow inside the desktop dialog: the type choice, then the form of the chosen type,
// which ends through `completion` (null for a healthy new source, else its id).
Item {
    id: flow
    objectName: "add-source-dialog"

    property var completion: null
    // Closes the dialog.
    property var dismiss: null
    property string kind
    implicitHeight: kind.length > 0 ? form.implicitHeight : choice.implicitHeight + 48

    Column {
        id: choice
        visible: flow.kind.length === 0
        x: 24
        y: 24
        width: flow.width - 48
        spacing: 8

        SettingsSubpage {
            width: choice.width
            title: L10n.text("Add Source", "Ajouter une source")
            titleKey: "add-source:title"
            backLabel: L10n.text("Sources", "Sources")
            backKey: "add-source:back"
            handlesBack: true
            onBack: { const close = flow.dismiss; if (typeof close === "function") close() }

            SourceTypePicker {
                width: choice.width
                tv: false
                focus: flow.kind.length === 0
                onPicked: (kind) => flow.kind = kind
            }
        }
    }

    AddSourceFormScreen {
        id: form
        anchors.fill: parent
        visible: flow.kind.length > 0
        inDialog: true
        dialogType: flow.kind
        completion: flow.completion
        // Back from the form is the type choice again.
        dismiss: function () { flow.kind = "" }
    }
}
