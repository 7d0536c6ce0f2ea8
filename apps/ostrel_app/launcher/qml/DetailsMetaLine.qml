// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

pragma ComponentBehavior: Bound
import QtQuick
import Ostrel.Core
import Ostrel.Design
import Ostrel.Titles
import Ostrel.Launcher

// The hero's metadata: "Movie" (or "Series"), the year and the runtime (or the season count),
// the rating, then the first two genres as chips.
Row {
    id: metaLine
    objectName: "detail:meta"
    // A film's page or a series' page: metaItems, rating and genres.
    required property var details
    property real size: 15
    spacing: 12
    Repeater {
        model: metaLine.details.metaItems
        Text {
            required property string modelData
            required property int index
            textFormat: Text.PlainText
            text: (index > 0 ? "·  " : "") + modelData
            color: Theme.white70
            font.family: Theme.body1.font.family
            font.pixelSize: metaLine.size
            font.weight: Font.DemiBold
        }
    }
    Text {
        objectName: "detail:rating"
        textFormat: Text.PlainText
        visible: metaLine.details.rating.length > 0
        text: "★ " + metaLine.details.rating
        color: "#F5C518"
        font.family: Theme.body1.font.family
        font.pixelSize: metaLine.size
        font.weight: Font.DemiBold
    }
    Repeater {
        model: metaLine.details.genres
        Rectangle {
            id: genreChip
            required property string modelData
            height: genreText.implicitHeight + 8
            width: genreText.implicitWidth + 18
            radius: height / 2
            color: Theme.white08
            border.color: Theme.white12
            Text {
                id: genreText
                textFormat: Text.PlainText
                anchors.centerIn: parent
                text: genreChip.modelData
                color: Theme.white70
                font.family: Theme.body1.font.family
                font.pixelSize: metaLine.size - 2
            }
        }
    }

}
