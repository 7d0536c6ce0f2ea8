// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import Ostrel.Core
import Ostrel.Design
import Ostrel.Design.Focus
import Ostrel.Live

// The "/live" page: a panel when no channel can be shown, else the TV launcher or the theatre.
Item {
    id: page
    objectName: "route:live"

    // The screen's arguments from the route (location, path and query values, extra value).
    property var route: ({})
    readonly property LiveScreenModel model: LiveScreenModel {
        surface: page.route.navigator ? page.route.navigator.surface : (page.route.surface || "desktop")
        shellSearchText: page.route.navigator ? page.route.navigator.searchText : ""
        onPlayerWanted: {
            if (!page.route.navigator)
                return
            page.awaitingPlayer = true
            page.route.navigator.push("/player")
        }
    }
    readonly property LiveScreenModel screen: model
    // The page stack hands the route over only once the page is built. Until then the page does
    // not know its surface: entered as a desktop page, the phone would open the desktop picker and
    // the TV would not resume its channel.
    readonly property bool placed: page.route.navigator !== undefined || page.route.surface !== undefined
    onPlacedChanged: if (page.placed) page.screen.resolveEntry()
    Component.onCompleted: if (page.placed) page.screen.resolveEntry()
    // The page that filled the window gives the shell its chrome back when it goes.
    Component.onDestruction: if (page.route.navigator) page.route.navigator.setLiveFullScreen(false)

    readonly property bool tv: page.screen.surface === "tv"

    // Once the player this page opened has closed, Live is left for where the user came from.
    property bool awaitingPlayer: false
    readonly property string location: page.route.navigator ? page.route.navigator.path : ""
    onLocationChanged: {
        if (page.awaitingPlayer && page.location === "/live") {
            page.awaitingPlayer = false
            page.screen.playerClosed()
            page.route.navigator.leaveLiveToStoredLocation()
        }
    }

    Rectangle { anchors.fill: parent; color: Theme.backdrop }

    Item {
        anchors.fill: parent
        visible: page.screen.panel === "loading"
        Loader {
            anchors.fill: parent
            // Only while shown, so that its focus anchor hands the focus on when it goes.
            active: page.tv && page.screen.panel === "loading"
            sourceComponent: LiveTuningPlaceholder {}
        }
        LoadingIndicator { anchors.centerIn: parent; visible: !page.tv; loaderStyle: "mono" }
    }
    Item {
        anchors.fill: parent
        visible: page.screen.panel === "sourcesError" || page.screen.panel === "runtimeError" || page.screen.panel === "groupsError"
        StatePanel {
            anchors.fill: parent
            objectName: "live:panel-error"
            readonly property string which: page.screen.panel
            icon: "icon.error"
            tone: "error"
            title: which === "groupsError" ? L10n.text("Unable to load live", "Impossible de charger le live")
                                           : L10n.text("Live unavailable", "Live indisponible")
            message: page.screen.errorMessage
            details: page.screen.errorDetails
            detailsLabel: "Details"
            primaryAction: ({
                label: L10n.text("Retry", "Réessayer"),
                icon: "icon.refresh",
                key: which === "sourcesError" ? "live:retry-sources" : which === "runtimeError" ? "live:retry-runtime" : "live:retry",
                focusId: which === "sourcesError" ? "live:retry-sources" : which === "runtimeError" ? "live:retry-runtime" : "live:retry",
                autofocusPriority: 100,
                region: "tv-page",
                handler: which === "sourcesError" ? page.screen.retrySources : which === "runtimeError" ? page.screen.retryRuntime : page.screen.retryGroups
            })
        }
    }
    Item {
        anchors.fill: parent
        visible: page.screen.panel === "noSources"
        StatePanel {
            anchors.fill: parent
            objectName: "live:panel-no-sources"
            icon: "icon.source"
            tone: "invite"
            title: L10n.text("No active sources", "Aucune source active")
            message: L10n.text("Add a source, then activate at least one source to load live channels.",
                               "Ajoute une source, puis active au moins une source pour charger les chaînes live.")
            primaryAction: ({
                label: L10n.text("Add source", "Ajouter une source"),
                icon: "icon.add",
                key: "live:add-source",
                focusId: "live:add-source",
                autofocusPriority: 100,
                region: "tv-page",
                handler: function() { if (page.route.navigator) page.route.navigator.push("/settings/sources/add") }
            })
        }
    }
    Item {
        anchors.fill: parent
        visible: page.screen.panel === "indexing"
        Column {
            anchors.fill: parent
            objectName: "live:panel-indexing"
            spacing: 12
            Item { width: 1; height: parent.height * 0.3 }
            ProgressRing { anchors.horizontalCenter: parent.horizontalCenter }
            Text {
                textFormat: Text.PlainText
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                text: L10n.text("Indexing channels…", "Indexation des chaînes…")
                color: Theme.textPrimary
                font: Theme.title2.font
            }
            Text {
                textFormat: Text.PlainText
                width: parent.width * 0.8
                anchors.horizontalCenter: parent.horizontalCenter
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
                text: L10n.text("Live channels are being indexed in the background. They will appear here shortly.",
                                "Les chaînes en direct sont en cours d'indexation en arrière-plan. Elles apparaîtront ici sous peu.")
                color: Theme.white70
            }
            Text {
                textFormat: Text.PlainText
                objectName: "live:indexing-progress"
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                visible: text.length > 0
                text: page.screen.progressLine
                color: Theme.white70
            }
        }
    }
    Item {
        anchors.fill: parent
        visible: page.screen.panel === "emptyGroups"
        StatePanel {
            anchors.fill: parent
            objectName: "live:panel-empty-groups"
            icon: "icon.live"
            tone: page.screen.hasChannels ? "invite" : "neutral"
            title: page.screen.hasChannels ? L10n.text("All groups are hidden", "Tous les groupes sont masqués")
                                      : L10n.text("No channel available", "Aucune chaîne disponible")
            message: page.screen.hasChannels
                ? L10n.text("All channel groups are currently hidden. Open group management to re-enable them.",
                            "Tous les groupes de chaînes sont actuellement masqués. Ouvre la gestion des groupes pour en réactiver.")
                : L10n.text("The active source does not return any usable live channel.",
                            "La source active ne retourne aucune chaîne live exploitable.")
            note: page.screen.adultGroupsLine
            primaryAction: page.screen.hasChannels ? {
                label: L10n.text("Manage groups", "Gérer les groupes"),
                icon: "icon.settings",
                key: "live:manage-hidden-groups",
                focusId: "live:manage-hidden-groups",
                autofocusPriority: 100,
                region: "tv-page",
                handler: page.openGroupsManager
            } : null
        }
    }
    // The layout of the surface once groups are known: the TV launcher or the theatre.
    Loader {
        id: body
        objectName: "live:body"
        anchors.fill: parent
        focus: true
        readonly property string wanted: !page.placed || page.screen.panel !== "ready" ? ""
                                         : page.tv ? "TvLiveScreenLayout.qml" : "LiveScreenLayout.qml"
        onWantedChanged: load()
        Component.onCompleted: load()
        // Built once per layout: a second build would tear down the first, and with it the
        // playback that was already on air when the page opened.
        property string built
        function load() {
            if (wanted === built)
                return
            built = wanted
            if (wanted.length === 0)
                setSource("")
            else
                setSource(wanted, { screen: page.screen })
        }
    }
    Connections {
        target: body.item
        ignoreUnknownSignals: true
        function onSearchChosen() {
            if (page.route.navigator)
                page.route.navigator.clearSearch()
            else
                page.screen.shellSearchText = ""
        }
    }
    function openGroupsManager() {
        groupsDialog.visible = true
        groupsLoader.setSource("LiveGroupsEditor.qml", { surface: page.screen.surface })
        // On TV the editor is drawn for TV.
        const root = SurfaceHelpers.wrapForTvSurface(page, groupsLoader)
        if (root !== groupsLoader)
            root.objectName = "live:groups-tv-root"
    }

    // "Manage groups": the editor over the page; its changes reach the page through the group list.
    Rectangle {
        id: groupsDialog
        objectName: "live:groups-dialog"
        anchors.fill: parent
        visible: false
        color: Qt.rgba(0, 0, 0, 0.78)
        z: 20
        Keys.onEscapePressed: { groupsLoader.setSource(""); groupsDialog.visible = false }
        MouseArea { anchors.fill: parent; onClicked: { groupsLoader.setSource(""); groupsDialog.visible = false } }
        // On mobile a sheet from the bottom edge; elsewhere a dialog 600 wide (760 on TV).
        Rectangle {
            objectName: page.screen.surface === "mobile" ? "live:groups-sheet" : "live:groups-box"
            readonly property bool sheet: page.screen.surface === "mobile"
            x: sheet ? 0 : (parent.width - width) / 2
            y: sheet ? parent.height - height : (parent.height - height) / 2
            width: sheet ? parent.width : Math.min(parent.width - 32, page.tv ? 760 : 600)
            height: sheet ? Math.min(parent.height - 48, 640) : Math.min(parent.height - 48, 720)
            radius: 16
            color: Theme.surfaceColor
            MouseArea { anchors.fill: parent }
            Loader {
                id: groupsLoader
                anchors.fill: parent
                anchors.margins: 20
                focus: true
            }
        }
    }

    LivePlaybackErrorDialog {
        anchors.fill: parent
        z: 30
        tv: page.tv
        title: page.screen.startErrorTitle
        text: page.screen.startErrorText
        closeLabel: page.screen.startErrorClose
        onClosed: page.screen.closeStartError()
    }
}
