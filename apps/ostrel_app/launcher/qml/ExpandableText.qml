// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import Ostrel.Core
import Ostrel.Design

// A long text kept to four lines, with a control that opens the rest and closes it again; no
// control when the text fits. The flag lives as long as the element.
Column {
    id: expandable
    property string text
    property string readMoreLabel
    property string readLessLabel
    property string textName
    property string toggleName
    property bool expanded: false
    spacing: 8

    Text {
        id: body
        objectName: expandable.textName
        textFormat: Text.PlainText
        width: expandable.width
        text: expandable.text
        wrapMode: Text.WordWrap
        maximumLineCount: expandable.expanded ? 1000 : 4
        elide: Text.ElideRight
        color: Qt.rgba(1, 1, 1, 0.82)
        font: Theme.body2.font
    }
    Text {
        objectName: expandable.toggleName
        textFormat: Text.PlainText
        visible: body.truncated || expandable.expanded
        text: expandable.expanded ? expandable.readLessLabel : expandable.readMoreLabel
        color: Theme.brandRed
        font: Theme.label1.font
        TapHandler { onTapped: expandable.expanded = !expandable.expanded }
    }
}
