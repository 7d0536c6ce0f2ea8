// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import QtQuick.Window
import Ostrel.Design

// A loading placeholder. On desktop and mobile the shared light sweeps across it; on TV and
// with reduce-motion on it is still.
Item {
    id: box

    // ShimmerBox.Rectangle or ShimmerBox.Circle.
    property int shape: ShimmerBox.Rectangle
    property real radius: 0
    readonly property bool still: Theme.tv || Theme.reduceMotion
    readonly property real screenWidth: box.Window.window ? box.Window.window.width : 1280

    ShimmerBox {
        objectName: "shimmer-placeholder:shimmer"
        anchors.fill: parent
        shape: box.shape
        radius: box.radius
        bandWidth: Math.max(box.screenWidth, 480) * 1.6
        active: !box.still
    }
}
