// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import Ostrel.Design.Focus

// Plays a page's entrance once its route has come in: `value` runs 0 → 1 over 560 ms after the
// page stops moving (at once with `skip`, or when motion is reduced). `routePage` is the page
// the shell hands over (route.page); without one the entrance starts right away.
Item {
    id: entrance

    property bool skip: false
    property var routePage: null
    property bool started: false
    // Nothing starts before the first frame: until then the page's route may not be handed over.
    property bool framed: false
    property real value: 0
    readonly property bool routeSettled: !entrance.routePage
                                         || (entrance.routePage.progress === 1 && !entrance.routePage.moving)

    function tryStart() {
        if (entrance.started || !entrance.framed || !entrance.routeSettled)
            return
        entrance.started = true
        run.duration = FocusMotion.duration(560)
        if (entrance.skip || run.duration === 0)
            entrance.value = 1
        else
            run.start()
    }

    onRouteSettledChanged: entrance.tryStart()
    onSkipChanged: if (!entrance.skip) entrance.tryStart()
    Component.onCompleted: {
        if (entrance.skip)
            entrance.value = 1
        afterFrame.start()
    }

    // The first try waits for the frame the page is first drawn in.
    Timer {
        id: afterFrame
        interval: 0
        onTriggered: {
            entrance.framed = true
            entrance.tryStart()
        }
    }

    NumberAnimation {
        id: run
        target: entrance
        property: "value"
        to: 1
        easing.type: Easing.Bezier
        easing.bezierCurve: [0.215, 0.61, 0.355, 1.0, 1, 1]
    }
}
