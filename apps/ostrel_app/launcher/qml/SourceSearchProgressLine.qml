// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import Ostrel.Design

// How far the search of the sources is, with a spinner: "Searching <name>… 1/3".
Row {
    id: line
    property string text
    // The text's own name, for the screens' tests.
    property string textName
    spacing: 8
    ProgressRing {
        width: 16
        height: 16
        strokeWidth: 2
        color: Theme.white70
    }
    Text {
        objectName: line.textName
        textFormat: Text.PlainText
        text: line.text
        color: Theme.white70
        font: Theme.label2.font
    }
}
