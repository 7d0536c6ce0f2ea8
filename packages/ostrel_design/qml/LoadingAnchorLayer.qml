// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import Ostrel.Design

// A loading layer (the live page's skeleton, the TV home's loader) that fills the space,
// clipped, with the loading anchor above its content.
Item {
    default property alias content: holder.data

    clip: true

    Item {
        id: holder
        anchors.fill: parent
    }
    HomeSettlingAnchor {
        objectName: "home:loading-anchor"
        focusId: "home:loading-anchor"
        x: 0
        y: 0
    }
}
