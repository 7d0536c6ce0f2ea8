// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import Ostrel.Core
import Ostrel.Design
import Ostrel.Design.Focus

// qmllint disable unqualified

// A TV on/off card: title, optional subtitle and a pill with the state's text. Activating it
// asks for the opposite value.
FocusableTile {
    id: row

    property string title
    property string subtitle
    property bool value: false
    property string valueText: row.value ? L10n.text("On", "Activé") : L10n.text("Off", "Désactivé")
    property bool isEntry: false
    property bool autofocusRow: false

    signal toggled(bool value)

    objectName: focusId
    region: "tv-page"
    radius: 16
    isEntryPoint: row.isEntry
    autofocus: row.isEntry && row.autofocusRow
    entryPriority: row.isEntry && row.autofocusRow ? 100 : 0
    implicitHeight: Math.max(76, texts.implicitHeight + 32)
    onActivated: row.toggled(!row.value)

    Rectangle {
        width: row.width
        height: row.height
        radius: row.radius
        color: Theme.white04

        Column {
            id: texts
            x: 20
            width: parent.width - 40 - pill.width - 16
            anchors.verticalCenter: parent.verticalCenter
            spacing: 4
            Text {
                textFormat: Text.PlainText
                width: parent.width
                text: row.title
                elide: Text.ElideRight
                font.family: Theme.title3.font.family
                font.pixelSize: Theme.title3.font.pixelSize
                font.weight: Font.Bold
                color: Theme.textPrimary
            }
            Text {
                textFormat: Text.PlainText
                visible: row.subtitle.length > 0
                width: parent.width
                wrapMode: Text.Wrap
                text: row.subtitle
                font: Theme.body2.font
                color: Theme.white70
            }
        }
        Rectangle {
            id: pill
            objectName: "toggle-row:pill"
            anchors.right: parent.right
            anchors.rightMargin: 20
            anchors.verticalCenter: parent.verticalCenter
            width: pillText.implicitWidth + 28
            height: 36
            radius: 18
            color: row.value ? Qt.rgba(0.851, 0.016, 0.086, 0.2) : Theme.white08
            Text {
                id: pillText
                textFormat: Text.PlainText
                anchors.centerIn: parent
                text: row.valueText
                font: Theme.label2.font
                color: row.value ? Theme.textPrimary : Theme.white70
            }
        }
    }
}
