// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import Ostrel.Design

// The animated brand logo as the loading sign, by size class: xs 14, sm 16, md 20, lg 28, xl 48
// high and 1.08 × as wide.
Item {
    id: indicator

    // "color" or "mono".
    property string loaderStyle: "color"
    property string sizeClass: "md"
    readonly property real logicalHeight: ({ "xs": 14, "sm": 16, "md": 20, "lg": 28, "xl": 48 })[sizeClass] || 20

    implicitHeight: logicalHeight
    implicitWidth: logicalHeight * 1.08

    Accessible.role: Accessible.Animation
    Accessible.name: "Loading"

    BrandLoader {
        anchors.fill: parent
        loaderStyle: indicator.loaderStyle === "mono" ? "mono" : "color"
    }
}
