// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import Ostrel.Design

// One line that keeps the start and the end of a long name around "…" (about 55 % of the kept
// characters at the start); an end ellipsis when the tail would be too short.
Item {
    id: middle

    property string text
    property font font: Theme.body2.font
    property color color: Theme.textPrimary

    readonly property var fitted: DesignText.fitMiddleEllipsis(text, font, width)
    readonly property string shownText: fitted.text

    implicitWidth: Math.ceil(DesignText.textWidth(text, font))
    implicitHeight: label.implicitHeight

    Accessible.role: Accessible.StaticText
    Accessible.name: text

    Text {
        id: label
        textFormat: Text.PlainText
        width: middle.width
        text: middle.fitted.text
        font: middle.font
        color: middle.color
        maximumLineCount: 1
        elide: middle.fitted.elideEnd ? Text.ElideRight : Text.ElideNone
    }
}
