// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

pragma ComponentBehavior: Bound
import QtQuick
import Ostrel.Core
import Ostrel.Design
import Ostrel.Playback
import Ostrel.Shell

// The "/player" page: the player over the whole page for the page's request, else the
// playback open now; with neither, the page that says so and leads back home. Leaving the page
// ends the playback.
FocusScope {
    id: page
    objectName: "route:player"

    property var route: ({})
    onRouteChanged: page.host.takeRoute(page.route.request === undefined ? null : page.route.request)

    readonly property PlayerRouteHost host: PlayerRouteHost {
        request: page.route.request === undefined ? null : page.route.request
    }

    Rectangle {
        anchors.fill: parent
        color: "black"
        visible: page.host.hasRequest
    }

    Repeater {
        model: page.host.hasRequest ? 1 : 0
        PlayerScreen {
            objectName: "player-route:screen"
            anchors.fill: parent
            focus: true
            request: page.host.playerRequest
            surface: page.route.navigator ? page.route.navigator.surface : ""
            onCloseRequested: if (page.route.navigator) page.route.navigator.back()
            onPlaying: page.host.notePlaying()
            Component.onCompleted: forceActiveFocus()
        }
    }

    // Made only when the page settled on no playback: a page that plays never builds it.
    Repeater {
        model: page.host.settled && !page.host.hasRequest ? 1 : 0
        StatePanel {
            objectName: "playback-missing"
            anchors.fill: parent
            icon: "icon.play"
            title: L10n.text("Playback unavailable", "Lecture indisponible")
            message: L10n.text("No stream has been prepared for this session. Start playback from a details page or a live channel.",
                               "Aucun flux n’a été préparé pour cette session. Lance la lecture depuis une fiche ou une chaîne live.")
            primaryAction: ({
                label: L10n.text("Back home", "Retour accueil"),
                icon: "icon.home",
                key: "playback-missing:home",
                handler: function() { if (page.route.navigator) page.route.navigator.goToLocation("/home") }
            })
        }
    }
}
