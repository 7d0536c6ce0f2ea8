// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import Ostrel.Design

// One entry of the phone details page's "More options" menu: its icon and label; a tap runs
// its action.
Item {
    id: entry
    property string icon
    property string label
    signal action()

    implicitWidth: 16 + 20 + 12 + text.implicitWidth + 20
    height: 48
    Icon {
        x: 16
        anchors.verticalCenter: parent.verticalCenter
        width: 20
        height: 20
        name: entry.icon
        color: Theme.white70
    }
    Text {
        id: text
        textFormat: Text.PlainText
        x: 16 + 20 + 12
        anchors.verticalCenter: parent.verticalCenter
        text: entry.label
        color: Theme.textPrimary
        font: Theme.label1.font
    }
    TapHandler {
        onTapped: entry.action()
    }
}
