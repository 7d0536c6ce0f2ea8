// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

pragma ComponentBehavior: Bound
import QtQuick
import Ostrel.Design
import Ostrel.Design.Focus

// The TV search keyboard: A to Z and 0 to 9 in six rows of six, then space, backspace and
// clear; every key a focusable tile of the region ("tv-page" unless told). The page owns the text.
Item {
    id: keyboard

    signal character(string text)
    signal space()
    signal backspace()
    signal clear()

    // Its first key takes the page's first focus (a dialog may give it to a button instead).
    property bool takesFirstFocus: true
    // A dialog's keyboard sits in the TV overlay's region.
    property string region: "tv-page"
    // The height the keyboard is given; unbounded (0 or not a number) keeps the largest keys.
    property real availableHeight: NaN
    readonly property real keySize: !isFinite(keyboard.availableHeight) || keyboard.availableHeight <= 0 ? 54
        : Math.max(38, Math.min(54, (keyboard.availableHeight - 48 - 2) / 7))
    readonly property var keys: "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789".split("")
    readonly property real rowWidth: 6 * keyboard.keySize + 40

    implicitWidth: keyboard.rowWidth
    implicitHeight: 7 * keyboard.keySize + 6 * 8

    component KeyFace: Rectangle {
        property string glyph
        property bool lit: false
        radius: 10
        color: lit ? "white" : Qt.rgba(1, 1, 1, 0.1)
        Text {
            textFormat: Text.PlainText
            anchors.centerIn: parent
            text: parent.glyph
            color: parent.lit ? "black" : "white"
            font.pixelSize: Math.round(keyboard.keySize * 0.4)
            font.bold: true
        }
    }

    Column {
        spacing: 8
        Grid {
            columns: 6
            spacing: 8
            Repeater {
                model: keyboard.keys
                FocusableTile {
                    id: key
                    required property string modelData
                    required property int index
                    objectName: "kb:" + key.modelData
                    region: keyboard.region
                    focusId: "kb:" + key.modelData
                    autofocus: keyboard.takesFirstFocus && key.index === 0
                    entryPriority: keyboard.takesFirstFocus && key.index === 0 ? 90 : 0
                    width: keyboard.keySize
                    height: keyboard.keySize
                    onActivated: keyboard.character(key.modelData.toLowerCase())
                    KeyFace { anchors.fill: parent; glyph: key.modelData; lit: key.focused }
                }
            }
        }
        Row {
            spacing: 8
            FocusableTile {
                id: spaceKey
                objectName: "kb-space"
                region: keyboard.region
                width: keyboard.rowWidth - 2 * keyboard.keySize - 16
                height: keyboard.keySize
                onActivated: keyboard.space()
                KeyFace { anchors.fill: parent; glyph: "␣"; lit: spaceKey.focused }
            }
            FocusableTile {
                id: backKey
                objectName: "kb-backspace"
                region: keyboard.region
                width: keyboard.keySize
                height: keyboard.keySize
                onActivated: keyboard.backspace()
                KeyFace {
                    anchors.fill: parent
                    glyph: "⌫"
                    lit: backKey.focused
                    // Mirrored for right-to-left text.
                    transform: Scale { xScale: keyboard.LayoutMirroring.enabled ? -1 : 1; origin.x: keyboard.keySize / 2 }
                }
            }
            FocusableTile {
                id: clearKey
                objectName: "kb-clear"
                region: keyboard.region
                width: keyboard.keySize
                height: keyboard.keySize
                onActivated: keyboard.clear()
                KeyFace { anchors.fill: parent; glyph: "✕"; lit: clearKey.focused }
            }
        }
    }
}
