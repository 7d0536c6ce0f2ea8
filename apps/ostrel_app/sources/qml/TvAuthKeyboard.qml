// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import Ostrel.Core
import Ostrel.Design
import Ostrel.Account

// The TV remote's keyboard for the sign-in forms: it types into the field that had the focus
// last, with "@" and "." keys beside it since addresses need them.
Column {
    id: pad
    objectName: "tv-auth-keyboard"

    // The DesignTextField the keys write to.
    property var target: null

    signal typed()

    function insert(text) {
        if (!pad.target)
            return
        pad.target.text = pad.target.text + text
        pad.typed()
    }

    spacing: 8

    TvOnScreenKeyboard {
        anchors.horizontalCenter: parent.horizontalCenter
        onCharacter: (text) => pad.insert(text)
        onSpace: pad.insert(" ")
        onBackspace: if (pad.target) pad.target.text = pad.target.text.slice(0, -1)
        onClear: if (pad.target) TextFields.clearTextField(pad.target)
    }
    Row {
        anchors.horizontalCenter: parent.horizontalCenter
        spacing: 8
        Repeater {
            model: ["@", ".", "-", "_"]
            delegate: DesignButton {
                required property string modelData
                objectName: "kb:" + modelData
                width: 54
                height: 54
                kind: "tonal"
                fill: Qt.rgba(1, 1, 1, 0.1)
                text: modelData
                onClicked: pad.insert(modelData)
            }
        }
    }
}
