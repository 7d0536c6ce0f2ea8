// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import Ostrel.Core
import Ostrel.Design
import Ostrel.Settings

// "Edit source": the edit form of a stored source.
Item {
    id: page
    objectName: "route:settings-sources-edit"

    // The screen's arguments from the route (location, path and query values, extra value).
    property var route: ({})
    // Inside the desktop edit dialog: the source comes from the dialog, the end goes to `completion`.
    property bool inDialog: false
    property string dialogSourceId
    property var completion: null
    // In the dialog: closes it.
    property var dismiss: null
    implicitHeight: column.implicitHeight + 64

    // Covers the page below while this one stands on the stack.
    PageBackdrop {
        anchors.fill: parent
        visible: !page.inDialog
    }
    readonly property string sourceId: page.inDialog ? page.dialogSourceId : (page.route.id || "")
    readonly property real sidePadding: Theme.tv ? 30 : Theme.surface === "desktop" ? 24 : 16
    readonly property var stored: form.formState.record
    readonly property string kind: stored && stored.kind ? stored.kind : ""

    Flickable {
        anchors.fill: parent
        contentHeight: column.implicitHeight + 64
        clip: true
        visible: form.formState.recordLoaded && page.kind.length > 0

        Column {
            id: column
            x: page.sidePadding
            y: Theme.tv ? 32 : 24
            width: Math.min(page.width - 2 * page.sidePadding, 640)
            spacing: 8

            SettingsSubpage {
            width: column.width
            title: L10n.text("Edit source", "Modifier la source")
            titleKey: "source-edit:title"
            backLabel: L10n.text("Sources", "Sources")
            backKey: "source-edit:back"
            navigator: page.route.navigator || null
            handlesBack: page.inDialog
            onBack: { const close = page.dismiss; if (typeof close === "function") close() }

            SourceForm {
                id: form
                objectName: "edit-form"
                width: column.width
                kind: page.kind
                recordId: page.sourceId
                navigator: page.route.navigator || null
                completion: page.completion
            }
            }
        }
    }

    LoadingIndicator {
        anchors.centerIn: parent
        visible: form.formState.loadPhase === "loading"
    }

    StatePanel {
        objectName: "source-edit:error"
        anchors.fill: parent
        visible: form.formState.loadPhase === "error"
        tone: "error"
        icon: "icon.error"
        title: L10n.text("Source not found", "Source introuvable")
        message: form.formState.loadErrorText
        primaryAction: ({
            label: L10n.text("Retry", "Réessayer"),
            icon: "icon.refresh",
            key: "source-edit:retry",
            focusId: "source-edit:retry",
            handler: function() { form.formState.retryLoad() }
        })
    }

    StatePanel {
        anchors.fill: parent
        visible: form.formState.recordLoaded && page.kind.length === 0
        tone: "warning"
        icon: "icon.warning"
        title: L10n.text("Source not found", "Source introuvable")
        message: L10n.text("This source no longer exists in local storage.", "Cette source n’existe plus dans le stockage local.")
    }
}
