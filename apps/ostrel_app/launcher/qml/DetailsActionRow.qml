// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import Ostrel.Core
import Ostrel.Design
import Ostrel.Titles
import Ostrel.Launcher

// The details hero's actions: play, "Where to watch", then the favourite, restart and clear
// progress when they apply.
Row {
    id: actions
    required property DetailsPageModel details
    property string surface: "desktop"
    readonly property bool tv: actions.surface === "tv"
    signal openSources()
    signal clearAsked()
    spacing: 12
    DetailsPlayButton {
        model: actions.details
        surface: actions.surface
        onOpenSources: actions.openSources()
    }
    LabeledActionButton {
        key: "detail:sources"
        tv: actions.tv
        icon: "icon.source"
        label: L10n.text("Where to watch", "Où regarder")
        onClicked: actions.openSources()
    }
    ToggleActionButton {
        tv: actions.tv
        objectName: "detail:favorite"
        focusId: "detail:favorite"
        visible: !actions.tv || actions.details.signedIn
        icon: actions.details.favorite ? "icon.favorite-filled" : "icon.favorite"
        selected: actions.details.favorite
        // On TV the label is drawn too: it stays white on the selected fill to be read.
        foreground: actions.details.favorite && !actions.tv ? Theme.brandRed : Theme.textPrimary
        label: actions.details.favorite ? L10n.text("Remove favorite", "Retirer des favoris")
                                     : L10n.text("Add to favorites", "Ajouter aux favoris")
        onClicked: actions.details.toggleTitleFavorite()
    }
    ToggleActionButton {
        tv: actions.tv
        objectName: "detail:restart"
        focusId: "detail:restart"
        visible: actions.details.canRestart
        icon: "icon.refresh"
        label: L10n.text("Watch again from the start", "Revoir depuis le début")
        onClicked: actions.details.restart()
    }
    ToggleActionButton {
        tv: actions.tv
        objectName: "detail:clearProgress"
        focusId: "detail:clearProgress"
        visible: actions.details.hasProgress
        icon: "icon.delete"
        label: L10n.text("Clear progress", "Effacer la progression")
        onClicked: {
            if (actions.tv)
                actions.clearAsked()
            else
                actions.details.clearMovieProgress()
        }
    }

}
