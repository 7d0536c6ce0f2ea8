// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import Ostrel.Design

// A title's logo picture, kept whole within `maxWidth` by `maxHeight`: nothing while it loads,
// then it fades in; `fallback` (when given) in its place if it cannot load.
Image {
    id: logo

    property string url
    property real maxWidth: 400
    property real maxHeight: 80
    property Component fallback: null
    property int fadeDuration: 200
    readonly property bool failed: logo.status === Image.Error
    // How far the loaded picture has faded in; the fallback of a failed one shows whole.
    property real shown: 0

    opacity: logo.failed ? 1 : logo.shown
    onStatusChanged: logo.follow()
    Component.onCompleted: logo.follow()
    function follow() {
        if (logo.status === Image.Ready) {
            fadeIn.duration = Motion.motionDuration(logo.fadeDuration)
            fadeIn.restart()
        } else {
            fadeIn.stop()
            logo.shown = 0
        }
    }
    NumberAnimation { id: fadeIn; target: logo; property: "shown"; from: 0; to: 1 }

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
