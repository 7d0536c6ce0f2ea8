// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import Ostrel.Core
import Ostrel.Design
import Ostrel.Launcher

// The TV "More like this": a row of 170 wide posters walked by the arrows.
DetailsSectionShell {
    id: row
    // [{id, title, posterUrl, ...}]
    property var items: []
    signal opened(var item)
    title: L10n.text("More like this", "Dans le même genre")
    spacing: 12
    titleFont: Theme.title1.font
    titleHeight: 48

    PosterStrip {
        objectName: "detail:more-like-this-rail"
        width: row.width
        items: row.items
        cardWidth: 170
        tv: true
        onOpened: function(item) { row.opened(item) }
    }
}
