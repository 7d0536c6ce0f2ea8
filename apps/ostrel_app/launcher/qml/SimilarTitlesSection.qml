// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import Ostrel.Launcher

// "More like this" of a details page: the home's titles that share its genres, in the form of
// the surface; hidden, taking no room, without any. The forms not shown hold no cards.
Column {
    id: section
    objectName: "detail:more-like-this"
    // The home's cards: [{id, title, posterUrl, ...}]
    property var items: []
    property string surface: "desktop"
    // The desktop rail's side margin: it spans the page and keeps its cards inside it.
    property real sideMargin: 0
    readonly property bool tv: section.surface === "tv"
    readonly property bool mobile: section.surface === "mobile"
    signal opened(var item)

    visible: section.items.length > 0
    height: visible ? implicitHeight : 0

    MoreLikeThisRail {
        visible: !section.tv && !section.mobile
        width: section.width
        sideMargin: section.sideMargin
        items: visible ? section.items : []
        onOpened: function(item) { section.opened(item) }
    }
    MoreLikeThisTvRow {
        visible: section.tv
        width: section.width
        items: visible ? section.items : []
        onOpened: function(item) { section.opened(item) }
    }
    MoreLikeThisMobileSection {
        visible: section.mobile
        width: section.width
        items: visible ? section.items : []
        onOpened: function(item) { section.opened(item) }
    }
}
