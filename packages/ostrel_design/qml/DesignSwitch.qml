import QtQuick
import Ostrel.Design

// The switch of settings rows: brand red while on.
Rectangle {
    id: track

    property bool checked: false

    implicitWidth: 40
    implicitHeight: 24
    radius: 12
    color: checked ? Theme.brandRed : Theme.white20

    Behavior on color {
        ColorAnimation { duration: Motion.motionDuration(Theme.durationInk) }
    }

    Rectangle {
        width: 18
        height: 18
        radius: 9
        y: 3
        x: track.checked ? track.width - width - 3 : 3
        color: "#FFFFFFFF"

        Behavior on x {
            NumberAnimation {
                duration: Motion.motionDuration(Theme.durationInk)
                easing.type: Easing.Bezier
                easing.bezierCurve: Theme.curveEnter
            }
        }
    }
}
