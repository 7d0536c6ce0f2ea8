// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import Ostrel.Core
import Ostrel.Design
import Ostrel.Launcher

// The phone's "More like this": a strip of 124 wide posters.
DetailsSectionShell {
    id: row
    // [{id, title, posterUrl, ...}]
    property var items: []
    signal opened(var item)
    title: L10n.text("More like this", "Dans le même genre")
    spacing: 12

    PosterStrip {
        objectName: "detail:more-like-this-rail"
        width: row.width
        items: row.items
        cardWidth: 124
        tv: false
        onOpened: function(item) { row.opened(item) }
    }
}
