// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

pragma ComponentBehavior: Bound
import QtQuick
import Ostrel.Core
import Ostrel.Design
import Ostrel.Titles
import Ostrel.Launcher

// The TV "More like this": a row of 170 wide posters, as high as a row of poster cards, walked
// by the arrows.
TitledItemRow {
    id: row
    signal opened(var item)
    objectName: "detail:more-like-this-row"
    title: L10n.text("More like this", "Dans le même genre")
    rowKey: "tv-row-similar"
    itemHeight: DetailsMetrics.homeHeroHeight(Theme.title2.font.pixelSize > 0 ? Theme.title2.font.pixelSize : 14,
                                              Theme.body3.font.pixelSize > 0 ? Theme.body3.font.pixelSize : 12)
    itemBuilder: Component {
        PosterCard {
            id: card
            required property var modelData
            required property int index
            item: card.modelData
            cardWidth: 170
            tv: true
            height: row.itemHeight
            onActivated: row.opened(card.modelData)
            onFocusedChanged: if (card.focused) row.reveal(card)
        }
    }
}
