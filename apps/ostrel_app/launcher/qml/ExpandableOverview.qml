// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import Ostrel.Core
import Ostrel.Design

// A title's overview on a phone: four lines, then "Read more" opens the rest and "Read less"
// closes it again; no toggle when it fits.
Column {
    id: overview
    property string text
    property string textName
    property string toggleName
    property bool expanded: false
    spacing: 8

    Text {
        id: body
        objectName: overview.textName
        textFormat: Text.PlainText
        width: overview.width
        text: overview.text
        wrapMode: Text.WordWrap
        maximumLineCount: overview.expanded ? 1000 : 4
        elide: Text.ElideRight
        color: Qt.rgba(1, 1, 1, 0.82)
        font: Theme.body2.font
    }
    Text {
        objectName: overview.toggleName
        textFormat: Text.PlainText
        visible: body.truncated || overview.expanded
        text: overview.expanded ? L10n.text("Read less", "Réduire") : L10n.text("Read more", "Lire la suite")
        color: Theme.brandRed
        font: Theme.label1.font
        TapHandler { onTapped: overview.expanded = !overview.expanded }
    }
}
