// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import Ostrel.Core
import Ostrel.Design

// The page of the film details screen: it holds the route's place until its screen is built.
Item {
    id: page
    objectName: "route:details"

    // The screen's arguments from the route (location, path and query values, extra value).
    property var route: ({})

    StatePanel {
        anchors.fill: parent
        icon: "icon.film"
        title: L10n.text("Film details", "Fiche du film")
        message: page.route.location || ""
    }
}
