// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import Ostrel.Core
import Ostrel.Design

// The phone details page's pinned bar: the backdrop colour and the title, bold and centred on one
// line, come in over the last third of the header's scroll, behind the page's round buttons.
Rectangle {
    id: bar
    property real safeTop: 0
    property string title
    // Kept free on the right for the buttons there (112 with an options menu, else 64).
    property real rightRoom: 64
    property real scrolled: 0
    property real headerHeight: 0

    // 0 while the header shows whole, 1 once it has scrolled under the bar.
    readonly property real collapse: bar.headerHeight > bar.height
                                     ? Math.max(0, Math.min(1, bar.scrolled / (bar.headerHeight - bar.height))) : 0
    readonly property real shown: Math.max(0, Math.min(1, (bar.collapse - 0.66) / 0.34))

    height: bar.safeTop + 64
    color: Theme.backdrop
    opacity: bar.title.length > 0 ? bar.shown : 0

    Text {
        objectName: "mobile-detail:bar-title"
        textFormat: Text.PlainText
        x: 64
        y: bar.safeTop + 8 + (48 - height) / 2
        width: bar.width - 64 - bar.rightRoom
        horizontalAlignment: Text.AlignHCenter
        text: bar.title
        color: Theme.textPrimary
        font.pixelSize: Theme.title3.font.pixelSize
        font.weight: Font.Bold
        elide: Text.ElideRight
        maximumLineCount: 1
    }
}
