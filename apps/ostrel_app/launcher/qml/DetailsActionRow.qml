// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import Ostrel.Core
import Ostrel.Design
import Ostrel.Titles
import Ostrel.Launcher

// The desktop details hero's actions: the page's play control, "Where to watch", then the
// favourite, and restart and clear progress when the page offers them.
Row {
    id: actions
    // The play or resume control the page supplies.
    default property alias primary: primarySlot.data
    property bool favorite: false
    property bool canRestart: false
    property bool canClearProgress: false
    signal openSources()
    signal favoriteToggled()
    signal restartAsked()
    signal clearProgressAsked()
    spacing: 12
    Item {
        id: primarySlot
        implicitWidth: childrenRect.width
        implicitHeight: childrenRect.height
        width: implicitWidth
        height: implicitHeight
    }
    WhereToWatchButton {
        onClicked: actions.openSources()
    }
    ToggleActionButton {
        key: "detail:favorite"
        icon: "icon.favorite"
        toggledIcon: "icon.favorite-filled"
        toggled: actions.favorite
        label: actions.favorite ? L10n.text("Remove favorite", "Retirer des favoris")
                                : L10n.text("Add to favorites", "Ajouter aux favoris")
        onClicked: actions.favoriteToggled()
    }
    ToggleActionButton {
        key: "detail:restart"
        visible: actions.canRestart
        icon: "icon.refresh"
        label: L10n.text("Watch again from the start", "Revoir depuis le début")
        onClicked: actions.restartAsked()
    }
    ToggleActionButton {
        key: "detail:clearProgress"
        visible: actions.canClearProgress
        icon: "icon.delete"
        label: L10n.text("Clear progress", "Effacer la progression")
        onClicked: actions.clearProgressAsked()
    }
}
