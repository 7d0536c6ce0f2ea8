// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import Ostrel.Core
import Ostrel.Design
import Ostrel.Titles
import Ostrel.Launcher

// The desktop details hero's actions: play, "Where to watch", then the favourite, restart and clear
// progress when they apply.
Row {
    id: actions
    required property DetailsPageModel details
    property string surface: "desktop"
    signal openSources()
    spacing: 12
    DetailsPlayButton {
        model: actions.details
        surface: actions.surface
        onOpenSources: actions.openSources()
    }
    WhereToWatchButton {
        onClicked: actions.openSources()
    }
    ToggleActionButton {
        objectName: "detail:favorite"
        focusId: "detail:favorite"
        icon: actions.details.favorite ? "icon.favorite-filled" : "icon.favorite"
        selected: actions.details.favorite
        foreground: actions.details.favorite ? Theme.brandRed : Theme.textPrimary
        label: actions.details.favorite ? L10n.text("Remove favorite", "Retirer des favoris")
                                     : L10n.text("Add to favorites", "Ajouter aux favoris")
        onClicked: actions.details.toggleTitleFavorite()
    }
    ToggleActionButton {
        objectName: "detail:restart"
        focusId: "detail:restart"
        visible: actions.details.canRestart
        icon: "icon.refresh"
        label: L10n.text("Watch again from the start", "Revoir depuis le début")
        onClicked: actions.details.restart()
    }
    ToggleActionButton {
        objectName: "detail:clearProgress"
        focusId: "detail:clearProgress"
        visible: actions.details.hasProgress
        icon: "icon.delete"
        label: L10n.text("Clear progress", "Effacer la progression")
        onClicked: actions.details.clearMovieProgress()
    }

}
