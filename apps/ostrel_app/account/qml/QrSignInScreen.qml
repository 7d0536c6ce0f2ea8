// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import Ostrel.Core
import Ostrel.Design

// The page of sign-in with a phone: it holds the route's place until its screen is built.
Item {
    id: page
    objectName: "route:qr"

    // The screen's arguments from the route (location, path and query values, extra value).
    property var route: ({})

    StatePanel {
        anchors.fill: parent
        icon: "icon.profile"
        title: L10n.text("Sign in with a phone", "Connexion avec un téléphone")
        message: page.route.location || ""
    }
}
