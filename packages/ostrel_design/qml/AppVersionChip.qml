// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import Ostrel.Design
import "ScreenHelpers.js" as ScreenHelpers

// The app's version ("v1.2.3 (45)") as a small text button in a pill; pressing it copies the
// label and says so in a status notice. Nothing is shown until the label is known.
Item {
    id: chip

    property bool compact: false
    property string label
    readonly property string copiedText: Motion.text("Version copied", "Version copiée")

    function copyVersionLabel() {
        DesignText.copyToClipboard(label)
        ScreenHelpers.showStatusNotice(chip, copiedText)
    }

    implicitWidth: label.length > 0 ? pill.width : 0
    implicitHeight: label.length > 0 ? pill.height : 0

    Component.onCompleted: label = DesignText.versionLabel()

    Rectangle {
        id: pill
        objectName: "version-chip:pill"
        visible: chip.label.length > 0
        width: text.implicitWidth + (chip.compact ? 16 : 24)
        height: text.implicitHeight + (chip.compact ? 8 : 16)
        x: chip.compact ? 0 : (chip.width - width) / 2
        radius: 20
        color: "transparent"

        Text {
            id: text
            textFormat: Text.PlainText
            objectName: "version-chip:label"
            anchors.centerIn: parent
            text: chip.label
            font: Theme.body3.font
            color: Theme.white40
        }

        PressableButton {
            objectName: "version-chip"
            focusId: "version-chip"
            anchors.fill: parent
            framed: false
            semanticLabel: chip.label
            onActivated: chip.copyVersionLabel()
        }
    }
}
