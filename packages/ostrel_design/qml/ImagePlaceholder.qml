// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import Ostrel.Design

// What a card shows for a picture it has no address for, or that failed: the artwork's dark
// diagonal gradient with a faint 34 icon of what the picture would have been.
ArtworkPlaceholder {
    id: placeholder

    property string icon: "icon.film"

    Icon {
        objectName: "image-placeholder:icon"
        anchors.centerIn: parent
        width: 34
        height: 34
        name: placeholder.icon
        color: Qt.rgba(1, 1, 1, 0.18)
    }
}
