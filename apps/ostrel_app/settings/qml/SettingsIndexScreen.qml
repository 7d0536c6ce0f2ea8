// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import Ostrel.Core
import Ostrel.Design

// The page of the settings index: it holds the route's place until its screen is built.
Item {
    id: page
    objectName: "route:settings"

    // The screen's arguments from the route (location, path and query values, extra value).
    property var route: ({})

    StatePanel {
        anchors.fill: parent
        icon: "icon.settings"
        title: L10n.text("Settings", "Réglages")
        message: page.route.location || ""
        primaryAction: ({
            key: "settings:sources",
            label: L10n.text("Sources", "Sources"),
            icon: "icon.source",
            handler: () => {
                if (page.route.navigator)
                    page.route.navigator.push("/settings/sources")
            }
        })
    }
}
