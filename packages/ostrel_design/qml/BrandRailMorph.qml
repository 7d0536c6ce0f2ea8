// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import Ostrel.Design

// The brand icon turning into the wordmark as the TV side rail opens (expansion 0 closed, 1 open).
Item {
    id: morph

    property real expansion: 0

    readonly property real iconShrink: Theme.easeInterval(Theme.curveEaseIn, expansion, 0, 0.55)
    readonly property real iconFade: Theme.easeInterval(Theme.curveEaseIn, expansion, 0.1, 0.55)
    readonly property real wordOpacity: Theme.easeInterval(Theme.curveEaseOut, expansion, 0.35, 0.85)
    readonly property real wordSlide: Theme.easeInterval(Theme.curveEnter, expansion, 0.3, 0.9)

    implicitHeight: 34
    implicitWidth: 34 + (34 * 2.042016806722689 - 34) * Math.max(0, Math.min(1, expansion))

    BrandIcon {
        objectName: "rail-morph:icon"
        size: 34
        tone: "light"
        width: implicitWidth
        height: 34
        anchors.verticalCenter: parent.verticalCenter
        transformOrigin: Item.Left
        scale: 1 - 0.25 * morph.iconShrink
        opacity: 1 - morph.iconFade
        visible: opacity > 0
    }

    BrandWordmark {
        id: word
        objectName: "rail-morph:wordmark"
        tone: "light"
        height: 34
        width: implicitWidth
        alignment: Image.AlignLeft
        x: -(1 - morph.wordSlide) * 0.08 * width
        anchors.verticalCenter: parent.verticalCenter
        opacity: morph.wordOpacity
        visible: opacity > 0
    }
}
