// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import Ostrel.Core
import Ostrel.Design
import Ostrel.Titles
import Ostrel.Launcher

// The title area of a TV details page: the logo or title, the metadata line, the overview and
// the action row it is given, at the bottom of the hero height, entering by steps 0 to 3.
Item {
    id: block
    // A film's or a series' page model: its status, title, logo, overview and metadata.
    required property var details
    // The page's artwork, whose reveal the blocks follow by steps 0 to 3.
    property DetailsArtwork artwork: null
    // The page's action row.
    default property alias actions: actionSlot.content

    Column {
        objectName: "tv-detail:synopsis"
        visible: block.details.status === "ready"
        anchors.bottom: parent.bottom
        width: Math.min(900, parent.width)
        spacing: 14
        StaggeredElement {
            artwork: block.artwork
            step: 0
            width: 560
            height: 120
            TitleLogo {
                objectName: "detail:logo"
                width: 560
                height: 120
                logoWidth: 560
                title: block.details.title
                logoUrl: block.details.logo
                logoPending: block.details.logoPending
            }
        }
        StaggeredElement {
            artwork: block.artwork
            step: 1
            width: metaLine.implicitWidth
            height: metaLine.implicitHeight
            DetailsMetaLine {
                id: metaLine
                details: block.details
                size: 20
            }
        }
        StaggeredElement {
            artwork: block.artwork
            step: 2
            visible: block.details.overview.length > 0
            width: overview.width
            height: overview.implicitHeight
            Text {
                id: overview
                objectName: "detail:overview"
                textFormat: Text.PlainText
                width: Math.min(820, block.width)
                text: block.details.overview
                wrapMode: Text.WordWrap
                maximumLineCount: 3
                elide: Text.ElideRight
                color: Qt.rgba(1, 1, 1, 0.82)
                font.family: Theme.body1.font.family
                font.pixelSize: 20
                lineHeight: 1.35
            }
        }
        StaggeredElement {
            id: actionSlot
            objectName: "tv-detail:actions"
            artwork: block.artwork
            step: 3
            // The buttons fade in where they stand.
            slide: false
            width: actionSlot.implicitWidth
            height: actionSlot.implicitHeight
        }
    }
}
