// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import Ostrel.Design

// The phone's episode sheet opens with the episode: "S01E02 · <name>", its overview and
// "Aired <date>" (no line when the date does not read).
Column {
    id: header
    property string code
    property string name
    property string overview
    property string aired

    objectName: "detail:where-to-watch-episode"
    spacing: 4
    Text {
        textFormat: Text.PlainText
        width: parent.width
        text: header.code + (header.name.length > 0 ? " · " + header.name : "")
        color: Theme.textPrimary
        font: Theme.label1.font
        elide: Text.ElideRight
    }
    Text {
        textFormat: Text.PlainText
        visible: text.length > 0
        width: parent.width
        text: header.overview
        color: Theme.white70
        font: Theme.label2.font
        wrapMode: Text.WordWrap
        maximumLineCount: 2
        elide: Text.ElideRight
    }
    Text {
        objectName: "detail:where-to-watch-aired"
        textFormat: Text.PlainText
        visible: text.length > 0
        text: header.aired
        color: Qt.rgba(1, 1, 1, 0.4)
        font: Theme.label2.font
    }
}
