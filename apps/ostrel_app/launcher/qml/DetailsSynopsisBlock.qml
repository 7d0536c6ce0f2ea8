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
    required property EntranceScope entrance
    // The page's action row.
    default property alias actions: actionSlot.data

    Column {
        objectName: "tv-detail:synopsis"
        visible: block.details.status === "ready"
        anchors.bottom: parent.bottom
        width: Math.min(900, parent.width)
        spacing: 14
        TitleLogo {
            objectName: "detail:logo"
            opacity: block.entrance.step(0)
            transform: Translate { y: block.entrance.stepRise(0) }
            width: 560
            height: 120
            logoWidth: 560
            title: block.details.title
            logoUrl: block.details.logo
            logoPending: block.details.logoPending
        }
        DetailsMetaLine {
            details: block.details
            size: 20
            opacity: block.entrance.step(1)
            transform: Translate { y: block.entrance.stepRise(1) }
        }
        Text {
            objectName: "detail:overview"
            opacity: block.entrance.step(2)
            transform: Translate { y: block.entrance.stepRise(2) }
            textFormat: Text.PlainText
            visible: block.details.overview.length > 0
            width: Math.min(820, parent.width)
            text: block.details.overview
            wrapMode: Text.WordWrap
            maximumLineCount: 3
            elide: Text.ElideRight
            color: Qt.rgba(1, 1, 1, 0.82)
            font.pixelSize: 20
            lineHeight: 1.35
        }
        Item {
            id: actionSlot
            objectName: "tv-detail:actions"
            opacity: block.entrance.step(3)
            transform: Translate { y: block.entrance.stepRise(3) }
            width: actionSlot.childrenRect.width
            height: actionSlot.childrenRect.height
        }
    }
}
