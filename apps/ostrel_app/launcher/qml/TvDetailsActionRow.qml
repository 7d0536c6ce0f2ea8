// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import Ostrel.Core
import Ostrel.Design
import Ostrel.Launcher

// The action row of a TV details page: the play button it is given, "Where to watch", then the
// favourite (signed in), the restart (a film that allows it) and the clear (with progress).
Row {
    id: row
    // The page's play button goes first.
    default property alias primary: primarySlot.data
    property bool signedIn: false
    property bool favorite: false
    property bool hasProgress: false
    property bool restartAllowed: false
    signal whereToWatch()
    signal toggleFavorite()
    signal restart()
    signal clear()
    spacing: 12

    Item {
        id: primarySlot
        // 14 after the play button, 12 between the others.
        width: primarySlot.childrenRect.width + 2
        height: primarySlot.childrenRect.height
    }
    WhereToWatchButton {
        tv: true
        onClicked: row.whereToWatch()
    }
    FavoriteToggleButton {
        key: "detail:favorite"
        visible: row.signedIn
        icon: row.favorite ? "icon.favorite-filled" : "icon.favorite"
        selected: row.favorite
        label: row.favorite ? L10n.text("Remove favorite", "Retirer des favoris")
                            : L10n.text("Add to favorites", "Ajouter aux favoris")
        onClicked: row.toggleFavorite()
    }
    FavoriteToggleButton {
        key: "detail:restart"
        visible: row.restartAllowed
        icon: "icon.refresh"
        label: L10n.text("Watch again from the start", "Revoir depuis le début")
        onClicked: row.restart()
    }
    FavoriteToggleButton {
        key: "detail:clearProgress"
        visible: row.hasProgress
        icon: "icon.delete"
        label: L10n.text("Clear progress", "Effacer la progression")
        onClicked: row.clear()
    }
}
