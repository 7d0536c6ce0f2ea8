// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import Ostrel.Design

// The dark backdrop every page stands on: a vertical gradient and two soft glows. On TV the
// stack comes from the shared raster cache; elsewhere it is drawn directly.
Item {
    id: backdrop

    property bool useLayer: Theme.tv
    default property alias content: holder.data

    GradientLayer {
        objectName: "page-backdrop:layer"
        anchors.fill: parent
        visible: backdrop.useLayer
        gradients: backdrop.useLayer ? Backdrops.backdropGradientLayers() : []
    }

    Repeater {
        model: backdrop.useLayer ? [] : Backdrops.backdropGradientLayers()
        delegate: GradientBox {
            required property var modelData
            anchors.fill: parent
            gradients: [modelData]
        }
    }

    Item {
        id: holder
        anchors.fill: parent
    }
}
