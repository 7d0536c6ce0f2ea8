// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import Ostrel.Core
import Ostrel.Design
import Ostrel.Design.Focus
import Ostrel.Live

// The live page on TV: the channel to resume, a card that plays it in the player and what the
// player's keys do.
Item {
    id: layout
    objectName: "live:tv-layout"

    // The page's model: its launcher channel and resume action.
    property LiveScreenModel screen
    // Built only while shown: a hidden placeholder would keep the focus from the resume card.
    Loader {
        anchors.fill: parent
        active: !layout.screen.entryResolved
        sourceComponent: LiveTuningPlaceholder {}
    }
    LoadingIndicator {
        anchors.centerIn: parent
        visible: layout.screen.entryResolved && layout.screen.initialState === "loading"
        loaderStyle: "mono"
    }
    StatePanel {
        anchors.fill: parent
        visible: layout.screen.entryResolved && layout.screen.initialState === "none"
        icon: "icon.live"
        title: L10n.text("No channel available", "Aucune chaîne disponible")
        message: L10n.text("The active source does not return any usable live channel.",
                           "La source active ne retourne aucune chaîne live exploitable.")
    }
    Loader {
        anchors.fill: parent
        readonly property bool wanted: layout.screen.entryResolved && layout.screen.initialState === "channel"
        onWantedChanged: load()
        Component.onCompleted: load()
        function load() {
            if (wanted)
                setSource("TvLiveLauncher.qml", { screen: layout.screen })
            else
                setSource("")
        }
    }
}
