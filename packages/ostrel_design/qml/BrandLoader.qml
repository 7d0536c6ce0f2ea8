// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import Ostrel.Design

// The animated brand logo: the inner "screen" travels its small loop once every 1.7 s. Every
// loader reads the app-wide loader clock, so all loaders on screen are in the same phase.
Item {
    id: loader

    // "color" or "mono".
    property string loaderStyle: "color"
    property bool running: true

    implicitHeight: 20
    implicitWidth: implicitHeight * 1.08

    BrandLogoPainter {
        objectName: "brand-loader:painter"
        anchors.fill: parent
        progress: loop.phase
        outerColor: loader.loaderStyle === "mono" ? "#FFFFFFFF" : Theme.loaderRed
        innerColor: loader.loaderStyle === "mono" ? Theme.glowDark : "#FFFFFFFF"
    }

    MotionLoop {
        id: loop
        period: Theme.durationLoader
        shared: true
        running: loader.running && loader.visible
    }
}
