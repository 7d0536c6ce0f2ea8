// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import Ostrel.Core
import Ostrel.Design
import Ostrel.Settings
import Ostrel.Updates

// The about page: for now the updates block (the TV form on TV).
Item {
    id: page
    objectName: "route:settings-about"

    // The screen's arguments from the route (location, path and query values, extra value).
    property var route: ({})

    Rectangle { anchors.fill: parent; color: Theme.backdrop }

    SettingsSubpage {
        id: frame
        x: 24
        y: 20
        width: Math.min(parent.width - 48, 720)
        title: L10n.text("About", "À propos")
        backLabel: L10n.text("Settings", "Réglages")
        navigator: page.route.navigator || null

        Item { width: 1; height: 24 }
        Loader {
            width: frame.width
            sourceComponent: Theme.tv ? tvBlock : section
        }
    }

    Component {
        id: section
        UpdatesSettingsSection {}
    }
    Component {
        id: tvBlock
        UpdatesSettingsTvBlock {}
    }
}
