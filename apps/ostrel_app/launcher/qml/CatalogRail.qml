// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick

// A titled rail of catalogue cards: posters 176 wide with their title and kind line, in a band
// 344 high, cards 16 apart, paged by its edge arrows. `activate` tells which card was opened.
PosterScrollRow {
    id: rail

    property real horizontalInset: 32

    signal activate(var item)

    kind: "catalog"
    edgeInset: rail.horizontalInset
    posterHeight: 264
    onActivated: (item) => rail.activate(item)
}
