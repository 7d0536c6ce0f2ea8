// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import Ostrel.Design

// The season and episode list of a series page: every change of its offset is told to the
// page, and kept with the page's backdrop entry (`backdropOwner`) when a TV shell is above.
ListView {
    id: strip

    property QtObject backdropOwner: null
    readonly property SeasonStripState stripState: SeasonStripState {
        list: strip
        owner: strip.backdropOwner
    }
    signal offsetReported(real offset)

    // The strip's scroll from its start, kept with the backdrop entry of the page it belongs
    // to; the strip tells it to the page as well.
    component SeasonStripState: QtObject {
        id: scrollState
        required property ListView list
        required property QtObject owner
        function reportOffset(): real {
            const offset = scrollState.list.contentY - scrollState.list.originY
            // The linter does not resolve attached types of the design module.
            // qmllint disable
            const registry = scrollState.list.TvShellScope.backdrop
            // qmllint enable
            if (registry && scrollState.owner)
                registry.setScrollOffset(scrollState.owner, offset)
            return offset
        }
    }

    boundsBehavior: Flickable.StopAtBounds
    onContentYChanged: strip.offsetReported(strip.stripState.reportOffset())
}
