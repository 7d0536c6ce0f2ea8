// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import Ostrel.Core
import Ostrel.Design
import Ostrel.Settings

// The add form of one source type ("/settings/sources/add/<type>").
Item {
    id: page
    objectName: "route:settings-sources-add-form"

    // The screen's arguments from the route (location, path and query values, extra value).
    property var route: ({})
    // Inside the desktop add dialog: the type comes from the dialog, the end goes to `completion`.
    property bool inDialog: false
    property string dialogType
    property var completion: null
    // In the dialog: what the back control does.
    property var dismiss: null
    implicitHeight: column.implicitHeight + 64

    // Covers the page below while this one stands on the stack.
    PageBackdrop {
        anchors.fill: parent
        visible: !page.inDialog
    }
    readonly property string type: page.inDialog ? page.dialogType : (page.route.type || "")
    readonly property bool known: type === "xtream" || type === "m3u" || type === "stremio"
    readonly property real sidePadding: Theme.tv ? 30 : Theme.surface === "desktop" ? 24 : 16

    Flickable {
        anchors.fill: parent
        contentHeight: column.implicitHeight + 64
        clip: true
        visible: page.known

        Column {
            id: column
            x: page.sidePadding
            y: Theme.tv ? 32 : 24
            width: Math.min(page.width - 2 * page.sidePadding, 640)
            spacing: 8

            SettingsSubpage {
            width: column.width
            title: page.type === "xtream" ? "Xtream Codes"
                : page.type === "m3u" ? L10n.text("M3U URL", "URL M3U")
                : L10n.text("Stremio Addon", "Addon Stremio")
            titleKey: "add-form:title"
            backLabel: L10n.text("Add", "Ajouter")
            backKey: "add-form:back"
            navigator: page.route.navigator || null
            handlesBack: page.inDialog
            onBack: { const close = page.dismiss; if (typeof close === "function") close() }

            SourceForm {
                objectName: "add-form:" + page.type
                width: column.width
                kind: page.type
                navigator: page.route.navigator || null
                completion: page.completion
            }
            }
        }
    }

    StatePanel {
        anchors.fill: parent
        anchors.leftMargin: page.sidePadding
        anchors.rightMargin: Theme.tv ? 48 : page.sidePadding
        visible: !page.known
        tone: "warning"
        icon: "icon.warning"
        title: L10n.text("Source not found", "Source introuvable")
        message: L10n.text("This source no longer exists in local storage.", "Cette source n’existe plus dans le stockage local.")
    }
}
