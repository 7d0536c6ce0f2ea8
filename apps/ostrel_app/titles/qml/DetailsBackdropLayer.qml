// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import Ostrel.Design

// The backdrop behind a TV details page's title area, shaded from the left and into the page
// below. Without an address it keeps a fallback key, so a page with no picture still hands one;
// while nothing is handed (`handed` off) it is clear.
Item {
    id: layer
    property string source
    property string fallbackKey: "detail:art:none"
    property real heroHeight: 0
    property bool handed: true
    // What the layer shows: the address, or the fallback key; nothing while cleared.
    readonly property string artKey: !layer.handed ? "" : layer.source.length > 0 ? layer.source : layer.fallbackKey
    visible: layer.handed
    width: parent ? parent.width : 0
    height: layer.heroHeight + 140

    ArtworkImage {
        objectName: "detail:backdrop"
        anchors.fill: parent
        source: layer.source
        fit: "cover"
    }
    Rectangle {
        anchors.fill: parent
        gradient: Gradient {
            orientation: Gradient.Horizontal
            GradientStop { position: 0; color: Qt.rgba(0.03, 0.03, 0.05, 0.95) }
            GradientStop { position: 0.6; color: Qt.rgba(0.03, 0.03, 0.05, 0.4) }
            GradientStop { position: 1; color: "transparent" }
        }
    }
    Rectangle {
        anchors.fill: parent
        gradient: Gradient {
            GradientStop { position: 0.5; color: "transparent" }
            GradientStop { position: 1; color: Theme.backdrop }
        }
    }
}
