// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import Ostrel.Design
import Ostrel.Titles

// A part of a TV details page that enters with its artwork's reveal at its step: over
// 0.1 × step to 0.5 + 0.1 × step of the run, rising 18 as it fades in (unless `slide` is off).
// Leaving, it follows the run back as it is, so every part goes out together. Without an artwork
// it shows at once.
Item {
    id: entry
    property int step: 0
    property bool slide: true
    property DetailsArtwork artwork: null
    default property alias content: holder.data
    readonly property real progress: !entry.artwork ? 1
        : entry.artwork.leaving ? entry.artwork.fade
        : Theme.easeInterval(Theme.curveEnter, entry.artwork.fade,
                             Math.min(0.1 * entry.step, 1), Math.min(0.5 + 0.1 * entry.step, 1))

    implicitWidth: holder.childrenRect.width
    implicitHeight: holder.childrenRect.height
    opacity: entry.progress
    transform: Translate { y: entry.slide ? (1 - entry.progress) * 18 : 0 }

    Item {
        id: holder
        width: entry.width
        height: entry.height
    }
}
