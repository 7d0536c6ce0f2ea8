// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import Ostrel.Launcher

// "Where to watch" of one episode over the series page; on a phone the episode heads it.
WhereToWatchPanel {
    id: sheet
    required property SeriesPageModel series

    model: sheet.series
    extraOption: sheet.mobile ? sheet.header : null
    readonly property EpisodeSourcesHeader header: EpisodeSourcesHeader {
        width: parent ? parent.width : 0
        code: sheet.series.sourcesCode
        name: sheet.series.sourcesName
        overview: sheet.series.sourcesOverview
        aired: sheet.series.sourcesAired
    }
}
