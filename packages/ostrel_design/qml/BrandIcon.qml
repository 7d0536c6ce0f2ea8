// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import Ostrel.Design

// The square brand mark in a tone ("color", "dark", "light", "low" or "mono"), `size` high.
Item {
    id: mark

    property real size: 34
    property string tone: "color"

    implicitHeight: size
    implicitWidth: size * 54 / 50
    clip: true

    Image {
        anchors.fill: parent
        source: Theme.brandAsset("icon", mark.tone)
        sourceSize.width: Math.ceil(mark.width)
        sourceSize.height: Math.ceil(mark.height)
        fillMode: Image.PreserveAspectFit
        horizontalAlignment: Image.AlignHCenter
        verticalAlignment: Image.AlignVCenter
        smooth: true
        asynchronous: false
    }
}
