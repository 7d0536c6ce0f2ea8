// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick

// A title's logo picture, kept whole within `maxWidth` by `maxHeight`: nothing while it loads,
// and `fallback` (when given) in its place if it cannot load.
Image {
    id: logo

    property string url
    property real maxWidth: 400
    property real maxHeight: 80
    property Component fallback: null
    readonly property bool failed: logo.status === Image.Error

    source: logo.url
    width: logo.maxWidth
    height: logo.maxHeight
    fillMode: Image.PreserveAspectFit
    asynchronous: true

    Loader {
        anchors.fill: parent
        active: logo.failed && logo.fallback !== null
        sourceComponent: logo.fallback
    }
}
