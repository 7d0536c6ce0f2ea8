// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

pragma ComponentBehavior: Bound
import QtQuick
import Ostrel.Design
import Ostrel.Titles

// A TV details page, a film's or a series', while its details load: the title area's blocks
// at the bottom of its hero height, then one row of episode-sized cards.
LoadingAnchorLayer {
    id: loading
    objectName: "tv-detail:skeleton"

    // 5 % of the screen's shortest side in TV mode, like the TV shell's own inset.
    readonly property real safeTop: Theme.tv ? 0.05 * Math.min(Screen.width, Screen.height) : 0

    Flickable {
        id: scroll
        anchors.fill: parent
        contentWidth: width
        contentHeight: column.implicitHeight
        interactive: false

        Column {
            id: column
            width: scroll.width
            spacing: 12

            Item {
                objectName: "tv-detail:skeleton-header"
                width: column.width
                height: DetailsMetrics.tvHeroHeight(scroll.height, Screen.height)
                Column {
                    x: 38
                    y: Math.max(loading.safeTop, parent.height - 26 - height)
                    width: parent.width - 76
                    RoundedBox { width: 380; height: 52; radius: 14 }
                    Item { width: 1; height: 12 }
                    RoundedBox { width: 260; height: 16; radius: 14 }
                    Item { width: 1; height: 12 }
                    RoundedBox { width: 620; height: 14; radius: 14 }
                    Item { width: 1; height: 8 }
                    RoundedBox { width: 540; height: 14; radius: 14 }
                    Item { width: 1; height: 24 }
                    // The play action's pill.
                    RoundedBox { width: 230; height: 52; radius: 26 }
                }
            }
            Item {
                width: column.width
                height: 48 + 180 + 36
                Item {
                    x: 30
                    width: parent.width - 30 - 48
                    height: 48
                    RoundedBox { anchors.verticalCenter: parent.verticalCenter; width: 160; height: 22; radius: 14 }
                }
                Flickable {
                    x: 30
                    y: 48
                    width: parent.width - 30 - 48
                    height: 180
                    contentWidth: cards.implicitWidth
                    clip: true
                    Row {
                        id: cards
                        spacing: 16
                        Repeater {
                            model: 8
                            RoundedBox { objectName: "tv-detail:skeleton-card"; width: 300; height: 169; radius: 14 }
                        }
                    }
                }
            }
        }
    }
}
