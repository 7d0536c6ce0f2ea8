// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import Ostrel.Core
import Ostrel.Design
import Ostrel.Settings

// "Add Source": the choice of the source type ("/settings/sources/add").
Item {
    id: page
    objectName: "route:settings-sources-add"

    // The screen's arguments from the route (location, path and query values, extra value).
    property var route: ({})

    // Covers the page below while this one stands on the stack.
    PageBackdrop {
        anchors.fill: parent
    }
    readonly property real sidePadding: Theme.tv ? 30 : Theme.surface === "desktop" ? 24 : 16

    Column {
        id: column
        x: page.sidePadding
        y: Theme.tv ? 32 : 24
        width: Math.min(page.width - 2 * page.sidePadding, 640)
        spacing: 8

        SettingsSubpage {
            width: column.width
            title: L10n.text("Add Source", "Ajouter une source")
            titleKey: "add-source:title"
            backLabel: L10n.text("Sources", "Sources")
            backKey: "add-source:back"
            navigator: page.route.navigator || null

            SourceTypePicker {
            width: column.width
            tv: Theme.tv
            focus: true
            onPicked: (kind) => {
                if (page.route.navigator)
                    page.route.navigator.push("/settings/sources/add/" + kind)
            }
            }
        }
    }
}
