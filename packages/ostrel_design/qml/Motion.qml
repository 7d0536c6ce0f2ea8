pragma Singleton
import QtQml
import Ostrel.Design

// Every animation duration of the design layer passes through motionDuration: zero while the
// reduce-motion setting is on, so the change is immediate. Bindings that call these functions
// re-evaluate when the setting changes.
QtObject {
    function motionDuration(milliseconds: int): int {
        return Theme.reduceMotion ? 0 : Math.max(0, milliseconds)
    }

    function reduceMotionDuration(milliseconds: int): int {
        return motionDuration(milliseconds)
    }
}
