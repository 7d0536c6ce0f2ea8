// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import Ostrel.Design

// The inline error note of the source forms.
Rectangle {
    id: note
    property string message

    implicitHeight: row.implicitHeight + 24
    radius: 12
    color: Qt.rgba(Theme.brandRed.r, Theme.brandRed.g, Theme.brandRed.b, 0.10)
    border.width: 1
    border.color: Qt.rgba(Theme.brandRed.r, Theme.brandRed.g, Theme.brandRed.b, 0.35)

    Row {
        id: row
        x: 14
        y: 12
        width: note.width - 28
        spacing: 10
        Icon {
            name: "icon.error"
            width: 18; height: 18
            color: Theme.brandRed
        }
        Text {
            textFormat: Text.PlainText
            objectName: "form-error-note:text"
            width: row.width - 28
            wrapMode: Text.Wrap
            text: note.message
            font: Theme.body2.font
            color: "#FF9A9A"
        }
    }
}
