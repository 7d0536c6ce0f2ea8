// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import Ostrel.Design

// The fade-through page transition of the app's own routes, for a StackView's transitions:
// the incoming page fades in and grows from 0.97 over the last 65 % of the time; the page it
// covers fades out over the first 35 %. Popping plays the same motion backwards.
QtObject {
    id: fade

    property int duration: 300
    readonly property int effectiveDuration: Motion.motionDuration(duration)

    // The same curves played backwards, for the pop direction.
    readonly property var emphasizedReversed: [1.0, 0.0, 0.8, 1.0, 1, 1]
    readonly property var enterReversed: [0.645, 0.0, 0.785, 0.39, 1, 1]

    property Transition enter: Transition {
        SequentialAnimation {
            PropertyAction { property: "opacity"; value: 0 }
            PropertyAction { property: "scale"; value: 0.97 }
            PauseAnimation { duration: fade.effectiveDuration * 0.35 }
            ParallelAnimation {
                NumberAnimation {
                    property: "opacity"; to: 1; duration: fade.effectiveDuration * 0.65
                    easing.type: Easing.BezierSpline; easing.bezierCurve: Theme.curveEmphasized
                }
                NumberAnimation {
                    property: "scale"; to: 1; duration: fade.effectiveDuration * 0.65
                    easing.type: Easing.BezierSpline; easing.bezierCurve: Theme.curveEmphasized
                }
            }
        }
    }

    property Transition exit: Transition {
        SequentialAnimation {
            NumberAnimation {
                property: "opacity"; from: 1; to: 0; duration: fade.effectiveDuration * 0.35
                easing.type: Easing.BezierSpline; easing.bezierCurve: Theme.curveEnter
            }
            PauseAnimation { duration: fade.effectiveDuration * 0.65 }
        }
    }

    property Transition popEnter: Transition {
        SequentialAnimation {
            PropertyAction { property: "opacity"; value: 0 }
            PropertyAction { property: "scale"; value: 1 }
            PauseAnimation { duration: fade.effectiveDuration * 0.65 }
            NumberAnimation {
                property: "opacity"; to: 1; duration: fade.effectiveDuration * 0.35
                easing.type: Easing.BezierSpline; easing.bezierCurve: fade.enterReversed
            }
        }
    }

    property Transition popExit: Transition {
        SequentialAnimation {
            ParallelAnimation {
                NumberAnimation {
                    property: "opacity"; to: 0; duration: fade.effectiveDuration * 0.65
                    easing.type: Easing.BezierSpline; easing.bezierCurve: fade.emphasizedReversed
                }
                NumberAnimation {
                    property: "scale"; to: 0.97; duration: fade.effectiveDuration * 0.65
                    easing.type: Easing.BezierSpline; easing.bezierCurve: fade.emphasizedReversed
                }
            }
            PauseAnimation { duration: fade.effectiveDuration * 0.35 }
        }
    }

    // The page values at transition time t (0..1), for layouts that drive their own timeline.
    function incomingOpacity(t: real): real {
        return Theme.easeInterval(Theme.curveEmphasized, t, 0.35, 1)
    }
    function incomingScale(t: real): real {
        return 0.97 + 0.03 * Theme.easeInterval(Theme.curveEmphasized, t, 0.35, 1)
    }
    function outgoingOpacity(t: real): real {
        return 1 - Theme.easeInterval(Theme.curveEnter, t, 0, 0.35)
    }
}
