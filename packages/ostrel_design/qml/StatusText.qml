// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import QtQuick.Controls.Basic
import Ostrel.Design

// A title shortened word by word: cut after the last whole word that fits `maximumLineCount`
// lines, without the separator before the cut, then "…". The full text stays the accessible
// name and, with `tooltip`, shows on hover.
Item {
    id: status

    property string text
    property font font: Theme.body2.font
    property color color: Theme.textPrimary
    property int maximumLineCount: 2
    property int horizontalAlignment: Text.AlignLeft
    property bool tooltip: false
    property real lineHeight: 1

    readonly property var fitted: DesignText.fitStatusText(text, font, width, maximumLineCount)
    readonly property bool shortened: fitted.shortened
    readonly property string shownText: fitted.text

    implicitWidth: Math.ceil(DesignText.textWidth(text, font))
    implicitHeight: label.implicitHeight

    Accessible.role: Accessible.StaticText
    Accessible.name: text

    Text {
        id: label
        textFormat: Text.PlainText
        width: status.width
        text: status.fitted.text
        font: status.font
        color: status.color
        lineHeight: status.lineHeight
        horizontalAlignment: status.horizontalAlignment
        wrapMode: status.maximumLineCount > 1 && !status.fitted.singleLine ? Text.Wrap : Text.NoWrap
        maximumLineCount: status.fitted.singleLine ? 1 : status.maximumLineCount
        elide: Text.ElideRight
    }

    HoverHandler {
        id: hover
        enabled: status.tooltip && status.shortened
    }
    ToolTip.visible: hover.hovered && status.tooltip && status.shortened
    ToolTip.text: status.text
}
