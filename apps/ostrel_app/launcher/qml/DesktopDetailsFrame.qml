// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import Ostrel.Core
import Ostrel.Design
import Ostrel.Titles
import Ostrel.Launcher

// The desktop details page's frame, for films and series alike: a tall hero over the backdrop
// holding the header (or the skeleton while the details load) and the back control, then the
// sections, in one scroll. The frame owns the entrance its parts follow.
Item {
    id: frame
    property string backdrop
    // The skeleton stands in the header's place, and no section shows.
    property bool loading: false
    // Starts the entrance: the page has its details.
    property bool ready: false
    // The header, laid at the hero's bottom-left within the side margins.
    property alias header: headerSlot.data
    default property alias sections: sectionColumn.data
    property string scrollName: "desktop-detail:scroll"
    signal back()

    readonly property EntranceScope entrance: EntranceScope { }
    readonly property real margin: width >= 1600 ? 64 : width >= 1200 ? 52 : 32
    readonly property real heroHeight: Math.max(500, Math.min(940, 0.8 * height))
    readonly property alias scroll: scroll
    readonly property alias heroBlock: heroBlock
    onReadyChanged: if (frame.ready) frame.entrance.start()
    Component.onCompleted: if (frame.ready) frame.entrance.start()

    Flickable {
        id: scroll
        objectName: frame.scrollName
        anchors.fill: parent
        clip: true
        contentWidth: width
        contentHeight: desktopColumn.implicitHeight + 64
        boundsBehavior: Flickable.StopAtBounds
        // Play takes the keys as the page comes in: that alone must not scroll the hero away.
        readonly property bool revealsCutItemsOnly: true

        Column {
            id: desktopColumn
            width: scroll.width
            spacing: 34

            Item {
                id: heroBlock
                width: scroll.width
                height: frame.heroHeight

                ZoomingBackdrop {
                    anchors.fill: parent
                    anchors.bottomMargin: 2
                    source: frame.backdrop
                }
                // The scrim keeps the text readable over any picture.
                Rectangle {
                    anchors.fill: parent
                    gradient: Gradient {
                        orientation: Gradient.Horizontal
                        GradientStop { position: 0; color: Qt.rgba(0.03, 0.03, 0.05, 0.92) }
                        GradientStop { position: 0.55; color: Qt.rgba(0.03, 0.03, 0.05, 0.45) }
                        GradientStop { position: 1; color: Qt.rgba(0.03, 0.03, 0.05, 0.1) }
                    }
                }
                Rectangle {
                    anchors.fill: parent
                    gradient: Gradient {
                        GradientStop { position: 0.55; color: "transparent" }
                        GradientStop { position: 1; color: Theme.backdrop }
                    }
                }

                Item {
                    id: headerSlot
                    visible: !frame.loading
                    x: frame.margin
                    y: 64
                    width: Math.min(680, heroBlock.width - 2 * frame.margin)
                    height: heroBlock.height - 40 - headerSlot.y
                }

                // The skeleton while the details load.
                Column {
                    objectName: "desktop-detail:skeleton"
                    visible: frame.loading
                    x: frame.margin
                    anchors.bottom: parent.bottom
                    anchors.bottomMargin: 40
                    Rectangle { radius: 10; color: Theme.white08; width: 420; height: 72 }
                    Item { width: 1; height: 18 }
                    Rectangle { radius: 10; color: Theme.white08; width: 300; height: 16 }
                    Item { width: 1; height: 16 }
                    Rectangle { radius: 10; color: Theme.white08; width: 620; height: 15 }
                    Item { width: 1; height: 8 }
                    Rectangle { radius: 10; color: Theme.white08; width: 560; height: 15 }
                    Item { width: 1; height: 28 }
                    Rectangle { width: 200; height: 48; radius: 24; color: Theme.white08 }
                }

                DesignButton {
                    objectName: "desktop-detail:back"
                    focusId: "desktop-detail:back"
                    x: frame.margin - 8
                    y: 82
                    kind: "text"
                    icon: "icon.back"
                    text: L10n.text("Back", "Retour")
                    onClicked: frame.back()
                }
            }

            Column {
                id: sectionColumn
                visible: !frame.loading
                width: scroll.width
                spacing: 34
            }
        }
    }
}
