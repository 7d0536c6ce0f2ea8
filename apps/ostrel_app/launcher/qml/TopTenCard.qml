// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import Ostrel.Design

// A desktop card of the top ten: the rank, large and outlined, stands at the bottom left, and
// the poster in its card frame covers the rank's last 14 at the right edge. The outline
// brightens while the card is active. A two-digit rank widens the card.
HeaderActionButton {
    id: card

    required property int rank
    property string title
    property string poster
    property bool busy: false
    readonly property font numeralFont: Qt.font({
        family: Theme.display1.font.family,
        pixelSize: 176,
        weight: Font.Black,
        letterSpacing: -7.056
    })
    // The numeral's own width as the text lays it out.
    readonly property real numeralWidth: numeralMetrics.advanceWidth
    readonly property Item posterItem: posterFrame

    semanticLabel: card.rank + ". " + card.title
    scrollIntoViewOnFocus: true
    implicitWidth: card.numeralWidth + 7.056 + 154
    implicitHeight: 252
    width: implicitWidth
    height: implicitHeight

    TextMetrics {
        id: numeralMetrics
        font: card.numeralFont
        text: String(card.rank)
    }
    FontMetrics {
        id: numeralFontMetrics
        font: card.numeralFont
    }

    OutlinedNumeral {
        objectName: "top-ten:rank"
        anchors.left: parent.left
        anchors.bottom: parent.bottom
        // The figures stand on the card's bottom edge, their outline just inside it.
        anchors.bottomMargin: -numeralFontMetrics.descent
        text: String(card.rank)
        font: card.numeralFont
        color: Qt.rgba(1, 1, 1, card.active ? 0.9 : 0.42)
    }
    CardFrame {
        id: posterFrame
        objectName: "home-card:poster"
        anchors.right: parent.right
        width: 168
        height: card.height
        states: card.cardStates
        activeScale: 1.05
        ArtworkImage {
            anchors.fill: parent
            source: card.poster
            fit: "cover"
            radius: 12
            fadeDuration: 120
            placeholder: posterPlaceholder
            error: posterPlaceholder
        }
        Rectangle {
            anchors.fill: parent
            visible: card.busy
            color: Qt.rgba(0, 0, 0, 0.45)
            LoadingIndicator { anchors.centerIn: parent; width: 28; height: 28 }
        }
    }

    Component {
        id: posterPlaceholder
        ImagePlaceholder {}
    }
}
