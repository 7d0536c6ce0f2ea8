// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import Ostrel.Core
import Ostrel.Design

// While the first update check runs: a ring and "Looking for updates…".
Column {
    objectName: "update-required:checking"
    spacing: 24

    ProgressRing {
        anchors.horizontalCenter: parent.horizontalCenter
        width: 48
        height: 48
        value: -1
    }
    Text {
        textFormat: Text.PlainText
        width: parent.width
        horizontalAlignment: Text.AlignHCenter
        text: L10n.text("Looking for updates…", "Recherche de mises à jour…")
        color: Theme.white70
        font: Theme.body1.font
        wrapMode: Text.Wrap
    }
}
