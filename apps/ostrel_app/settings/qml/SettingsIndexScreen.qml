// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import Ostrel.Core
import Ostrel.Design
import Ostrel.Settings

// "/settings" on phones and TV: the index in a column of at most 720, scrolling.
Item {
    id: page
    objectName: "route:settings"

    // The screen's arguments from the route (location, path and query values, extra value).
    property var route: ({})
    readonly property bool tv: Theme.tv
    readonly property bool mobile: Theme.surface === "mobile"

    PageBackdrop { anchors.fill: parent }

    Flickable {
        id: scroller
        objectName: "tab:settings"
        anchors.fill: parent
        clip: true
        contentWidth: width
        contentHeight: settingsIndex.y + settingsIndex.height + (page.tv ? 48 : page.mobile ? 16 : 28)
        boundsBehavior: Flickable.StopAtBounds

        SettingsIndex {
            id: settingsIndex
            navigator: page.route.navigator || null
            readonly property real leftPad: page.tv ? 30 : page.mobile ? 16 : 24
            readonly property real rightPad: page.tv ? 48 : page.mobile ? 16 : 24
            width: Math.min(720, page.width - leftPad - rightPad)
            x: Math.max(leftPad, (page.width - width) / 2)
            y: page.tv ? 32 : page.mobile ? 20 : 24
        }
    }
}
