// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

pragma ComponentBehavior: Bound

import QtQuick
import Ostrel.Core
import Ostrel.Design

// The remote's keyboard of a TV dialog: it types into `target` (a design text field), with the
// signs an address or a password may need ("@", ".", "-" and "_" unless told).
Column {
    id: pad
    objectName: "tv-field-keyboard"

    property var target: null
    property bool takesFirstFocus: false
    // The signs beside the letters and digits.
    property var extraKeys: ["@", ".", "-", "_"]

    function insert(text) {
        if (pad.target)
            pad.target.text = pad.target.text + text
    }

    spacing: 8

    TvOnScreenKeyboard {
        takesFirstFocus: pad.takesFirstFocus
        region: "tv-overlay"
        onCharacter: (text) => pad.insert(text)
        onSpace: pad.insert(" ")
        onBackspace: if (pad.target) pad.target.text = pad.target.text.slice(0, -1)
        onClear: if (pad.target) TextFields.clearTextField(pad.target)
    }
    Row {
        spacing: 8
        Repeater {
            model: pad.extraKeys
            delegate: DesignButton {
                id: key
                required property string modelData
                objectName: "kb:" + key.modelData
                focusId: "kb:" + key.modelData
                region: "tv-overlay"
                width: 54
                height: 54
                kind: "tonal"
                fill: Qt.rgba(1, 1, 1, 0.1)
                text: key.modelData
                onClicked: pad.insert(key.modelData)
            }
        }
    }
}
