// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import Ostrel.Core
import Ostrel.Design
import Ostrel.Titles
import Ostrel.Launcher

// The desktop hero's text and actions, at most 680 wide: the logo or title, the metadata line,
// the overview when there is one, then the action row given as content; each part enters at
// its own place of the page's entrance.
Column {
    id: header
    property EntranceScope entrance: null
    property string title
    property string logo
    property bool logoPending: false
    property var metaTexts: []
    property string rating
    property var genres: []
    property string overview
    default property alias actions: actionEntrance.content
    objectName: "desktop-detail:header"
    spacing: 0

    StaggeredEntrance {
        index: 0
        scope: header.entrance
        DetailsHeroLayout {
            objectName: "detail:logo"
            width: 520
            height: 112
            title: header.title
            logoUrl: header.logo
            logoPending: header.logoPending
        }
    }
    Item { width: 1; height: 16 }
    StaggeredEntrance {
        index: 1
        scope: header.entrance
        MetadataLine {
            objectName: "desktop-detail:meta"
            texts: header.metaTexts
            rating: header.rating
            trailingParts: header.genres
            availableWidth: header.width
        }
    }
    Item { width: 1; height: 14; visible: overviewEntrance.visible }
    StaggeredEntrance {
        id: overviewEntrance
        index: 2
        scope: header.entrance
        visible: header.overview.length > 0
        Text {
            objectName: "detail:overview"
            textFormat: Text.PlainText
            width: header.width
            text: header.overview
            wrapMode: Text.WordWrap
            maximumLineCount: 4
            elide: Text.ElideRight
            // 16.5 in whole pixels; each line 1.5 of it, not of the font's own line spacing.
            font.family: Theme.body1.font.family
            font.pixelSize: 17
            lineHeight: 16.5 * 1.5
            lineHeightMode: Text.FixedHeight
            color: Qt.rgba(1, 1, 1, 0.82)
        }
    }
    Item { width: 1; height: 26 }
    StaggeredEntrance {
        id: actionEntrance
        index: 3
        scope: header.entrance
    }
}
