// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import Ostrel.Design

// A source's state as one 22 glyph: 0 informs, 1 is fine, 2 warns, 3 failed; 4 and above are
// still at work and show the loader.
Item {
    id: glyph

    property int stateIndex: 0
    readonly property var glyphs: [
        { name: "icon.info", color: "#FF7EA7FF" },
        { name: "icon.check", color: "#FF53D68A" },
        { name: "icon.warning", color: "#FFFFB547" },
        { name: "icon.error", color: "#FFFF6B6B" }
    ]
    readonly property bool working: glyph.stateIndex >= glyph.glyphs.length
    readonly property var shown: glyph.glyphs[Math.max(0, Math.min(glyph.stateIndex, glyph.glyphs.length - 1))]

    implicitWidth: 22
    implicitHeight: 22

    Icon {
        objectName: "source-status-glyph:icon"
        visible: !glyph.working
        anchors.centerIn: parent
        width: 22
        height: 22
        name: glyph.shown.name
        color: glyph.shown.color
    }
    LoadingIndicator {
        objectName: "source-status-glyph:loader"
        visible: glyph.working
        anchors.centerIn: parent
        sizeClass: "md"
    }
}
