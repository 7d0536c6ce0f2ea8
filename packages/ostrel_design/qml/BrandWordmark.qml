// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import Ostrel.Design

// The brand title in a tone, drawn at `height` and as wide as the artwork's proportions.
Item {
    id: mark

    property string tone: "color"
    property int alignment: Image.AlignHCenter

    implicitHeight: 34
    implicitWidth: height * 2.042016806722689
    clip: true

    Image {
        anchors.fill: parent
        source: Theme.brandAsset("wordmark", mark.tone)
        sourceSize.width: Math.ceil(mark.width)
        sourceSize.height: Math.ceil(mark.height)
        fillMode: Image.PreserveAspectFit
        horizontalAlignment: mark.alignment
        verticalAlignment: Image.AlignVCenter
        smooth: true
    }
}
