// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick

// Builds `builder` under `key`: a new key replaces the whole subtree. The one `controller`
// (made from `controllerComponent`) lives as long as this element.
Item {
    id: keyed

    property string key
    property Component builder
    property Component controllerComponent
    readonly property QtObject controller: controllerComponent ? controllerComponent.createObject(keyed) : null
    readonly property var item: loader.item

    implicitWidth: loader.implicitWidth
    implicitHeight: loader.implicitHeight

    onKeyChanged: {
        loader.active = false
        loader.active = true
    }

    Loader {
        id: loader
        anchors.fill: parent
        sourceComponent: keyed.builder
    }
}
