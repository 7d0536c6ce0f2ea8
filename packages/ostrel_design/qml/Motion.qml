// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

pragma Singleton
import QtQml
import Ostrel.Design

// Every animation duration of the design layer passes through motionDuration: zero while the
// reduce-motion setting is on, so the change is immediate. The design layer's own texts pass
// through text(english, french), which follows Theme.language. Bindings that call these
// functions re-evaluate when the setting or the language changes. (The module's one QML
// singleton: a second one importing the module would be a load cycle.)
QtObject {
    function motionDuration(milliseconds: int): int {
        return Theme.reduceMotion ? 0 : Math.max(0, milliseconds)
    }

    function reduceMotionDuration(milliseconds: int): int {
        return motionDuration(milliseconds)
    }

    function text(english: string, french: string): string {
        return Theme.french ? french : english
    }
}
