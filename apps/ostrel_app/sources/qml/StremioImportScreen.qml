// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import Ostrel.Core
import Ostrel.Design

// The page of the add-on import: it holds the route's place until its screen is built.
Item {
    id: page
    objectName: "route:settings-sources-import"

    // The screen's arguments from the route (location, path and query values, extra value).
    property var route: ({})
    // Inside the desktop import dialog: its end goes to `completion`.
    property bool inDialog: false
    property var completion: null
    implicitHeight: 320

    StatePanel {
        anchors.fill: parent
        icon: "icon.source"
        title: L10n.text("Add-on import", "Import des add-ons")
        message: page.route.location || ""
    }
}
