// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import Ostrel.Core
import Ostrel.Design

// A row's loader makes the recommended card or a plain row: components it loads cannot be bound
// to the row's context, so the rows reach the panel by name.
// qmllint disable unqualified

// The streams of "Where to watch": the invitation to add a source when there is none, the
// search's progress, why nothing was found, the chips that narrow the streams to one source
// (two sources or more), then the streams, ranked; a pick says `picked` with the stream's place
// among all the ranked ones.
Column {
    id: choice

    // A film's page or a series' page: candidates, sourceFilters, discoveryComplete,
    // sourcesConfigured, sourcesProgress, discoveryFailed, discoveryErrorText, noStreamState and
    // retrySources().
    required property var model
    property bool opened: false
    property string surface: "desktop"
    // How high the list may grow; on a phone it takes this room whole.
    property real listRoom: 0
    property bool fillRoom: false
    // The source the streams are narrowed to: null for all of them.
    property var filterSourceId: null
    readonly property alias list: list
    signal picked(int index)
    signal openLocation(string location)

    // The ranked streams the filter keeps, each with its place among all of them: the first is the
    // recommended one, the others follow under their own heading.
    readonly property var rows: {
        const all = choice.model.candidates || []
        const kept = []
        for (let i = 0; i < all.length; ++i)
            if (choice.filterSourceId === null || all[i].sourceId === choice.filterSourceId)
                kept.push(Object.assign({ at: i, group: kept.length === 0 ? "recommended" : "others" }, all[i]))
        return kept
    }
    readonly property var sources: choice.model.sourceFilters || []
    // A later search that no longer finds the chosen source lets the filter go.
    onSourcesChanged: {
        if (choice.filterSourceId === null)
            return
        for (let i = 0; i < choice.sources.length; ++i)
            if (choice.sources[i].id === choice.filterSourceId)
                return
        Qt.callLater(() => { choice.filterSourceId = null })
    }

    function focusFirst() {
        list.currentIndex = 0
        list.forceActiveFocus()
    }
    function pick(row) {
        if (row < 0 || row >= choice.rows.length)
            return
        choice.picked(choice.rows[row].at)
    }

    spacing: 14

    readonly property bool failed: choice.model.sourcesConfigured && choice.model.discoveryFailed

    SourceSearchProgressLine {
        visible: choice.model.sourcesConfigured && !choice.failed && !choice.model.discoveryComplete
        textName: "detail:where-to-watch-progress"
        text: choice.model.sourcesProgress
    }
    // No source at all: nothing to search, an invitation to add one instead.
    StatePanel {
        id: noSource
        objectName: "detail:where-to-watch-no-source"
        visible: choice.opened && !choice.model.sourcesConfigured
        width: choice.width
        height: implicitHeight
        preset: ({
            tone: "invite",
            icon: "icon.source",
            title: L10n.text("No configured source", "Aucune source configurée"),
            message: L10n.text("Configure a source in the settings to display playback options.",
                               "Configure une source dans les paramètres pour afficher les options de lecture."),
            density: "section",
            primaryAction: !noSource.visible ? null : {
                label: L10n.text("Add source", "Ajouter une source"),
                key: "discovery:add-source",
                focusId: "discovery:add-source",
                autofocusPriority: 100,
                region: "tv-page",
                handler: () => choice.openLocation("/settings/sources/add")
            }
        })
    }
    // The search failed as a whole: why, and a way to search again.
    StatePanel {
        id: failedPanel
        objectName: "detail:where-to-watch-failed"
        visible: choice.opened && choice.failed
        width: choice.width
        height: implicitHeight
        preset: !failedPanel.visible ? null : PageStates.buildErrorState(
            "discovery:retry", choice.model.discoveryErrorText, "icon.error", () => choice.model.retrySources(),
            L10n.text("Unable to search sources", "Impossible de rechercher les sources"), "section")
    }
    NoStreamPanel {
        objectName: "detail:where-to-watch-empty"
        visible: choice.model.sourcesConfigured && !choice.failed && choice.model.discoveryComplete && list.count === 0
        width: choice.width
        model: choice.model
        onOpenLocation: function(location) { choice.openLocation(location) }
    }
    SourceFilterBar {
        objectName: "detail:where-to-watch-filter"
        visible: choice.sources.length >= 2
        width: choice.width
        sources: choice.sources
        selectedId: choice.filterSourceId
        surface: choice.surface
        allLabel: L10n.text("All sources", "Toutes les sources")
        onSelected: function(id) { choice.filterSourceId = id }
    }

    ListView {
        id: list
        objectName: "detail:where-to-watch-list"
        width: choice.width
        height: choice.fillRoom ? Math.max(0, choice.listRoom - y) : Math.min(contentHeight, choice.listRoom)
        clip: true
        spacing: 8
        focus: true
        keyNavigationEnabled: true
        model: choice.rows
        Keys.onReturnPressed: choice.pick(list.currentIndex)
        Keys.onEnterPressed: choice.pick(list.currentIndex)
        section.property: "group"
        section.delegate: Text {
            required property string section
            objectName: "detail:where-to-watch-heading:" + section
            textFormat: Text.PlainText
            width: list.width
            topPadding: section === "recommended" ? 0 : 10
            bottomPadding: 8
            text: section === "recommended" ? L10n.text("Recommended", "Recommandé")
                                            : L10n.text("Other sources", "Autres sources")
            color: Theme.white70
            font: Theme.label2.font
        }
        delegate: Loader {
            id: slot
            required property int index
            required property var modelData
            readonly property bool current: slot.ListView.isCurrentItem && list.activeFocus
            width: list.width
            sourceComponent: slot.index === 0 ? recommendedRow : otherRow

            Component {
                id: recommendedRow
                RecommendedCandidateCard {
                    index: slot.index
                    modelData: slot.modelData
                    current: slot.current
                    onActivated: choice.pick(slot.index)
                }
            }
            Component {
                id: otherRow
                StreamPickerItem {
                    index: slot.index
                    modelData: slot.modelData
                    current: slot.current
                    onActivated: choice.pick(slot.index)
                }
            }
        }
    }
}
