// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import Ostrel.Design

// The season and episode list of a series page: every change of its offset is told to the
// page, and kept with the page's backdrop entry (`backdropOwner`) when a TV shell is above.
ListView {
    id: strip

    property QtObject backdropOwner: null
    signal offsetReported(real offset)

    boundsBehavior: Flickable.StopAtBounds
    onContentYChanged: {
        const offset = strip.contentY - strip.originY
        strip.offsetReported(offset)
        // The linter does not resolve attached types of the design module.
        // qmllint disable
        const registry = strip.TvShellScope.backdrop
        // qmllint enable
        if (registry && strip.backdropOwner)
            registry.setScrollOffset(strip.backdropOwner, offset)
    }
}
