// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

pragma ComponentBehavior: Bound
import QtQuick
import Ostrel.Core
import Ostrel.Design
import Ostrel.Design.Focus

// The TV sources page's right column: "Available sources", then an invitation to add a source,
// the search's failure, its progress, why nothing was found, or the streams found as focus
// tiles walked by Up and Down, the first (the recommended one) focused.
Item {
    id: side
    objectName: "tv-sources:list"

    // A film's page or a series' page: candidates, discoveryComplete, discoveryFailed,
    // sourcesProgress, sourcesConfigured, noStreamState and retrySources().
    required property var model
    // The rows are made afresh at each opening, so the current stream takes the focus.
    property bool opened: false
    signal picked(int index)
    // The panels' actions lead elsewhere (adding a source, a source's settings).
    signal openLocation(string location)

    Text {
        id: available
        textFormat: Text.PlainText
        text: L10n.text("Available sources", "Sources disponibles")
        color: Theme.textPrimary
        font: Theme.title3.font
    }
    // No source at all: nothing to search, an invitation to add one instead.
    StatePanel {
        id: noSource
        objectName: "tv-sources:no-source"
        anchors.top: available.bottom
        anchors.topMargin: 28
        visible: side.opened && !side.model.sourcesConfigured
        width: side.width
        height: implicitHeight
        // Alone on the page: its action takes the focus.
        autofocusPrimary: true
        preset: ({
            tone: "invite",
            icon: "icon.source",
            title: L10n.text("No configured source", "Aucune source configurée"),
            message: L10n.text("Configure a source in the settings to display playback options.",
                               "Configure une source dans les paramètres pour afficher les options de lecture."),
            density: "section",
            // Made when the panel shows, so that its action takes the focus.
            primaryAction: !noSource.visible ? null : {
                label: L10n.text("Add source", "Ajouter une source"),
                key: "tv-picker:add-source",
                focusId: "tv-picker:add-source",
                autofocusPriority: 100,
                region: "tv-overlay",
                handler: () => side.openLocation("/settings/sources/add")
            }
        })
    }
    // The search failed as a whole: say so, and offer to search again.
    StatePanel {
        id: failed
        objectName: "tv-sources:failed"
        readonly property bool shown: side.opened && side.model.sourcesConfigured
                                      && side.model.discoveryFailed
        anchors.top: available.bottom
        anchors.topMargin: 28
        visible: failed.shown
        width: side.width
        height: implicitHeight
        autofocusPrimary: true
        preset: ({
            tone: "error",
            icon: "icon.error",
            title: L10n.text("Unable to search sources", "Impossible de rechercher les sources"),
            density: "section",
            primaryAction: !failed.shown ? null : {
                label: L10n.text("Retry", "Réessayer"),
                key: "tv-picker:retry",
                focusId: "tv-picker:retry",
                autofocusPriority: 100,
                region: "tv-overlay",
                handler: () => side.model.retrySources()
            }
        })
    }
    SourceSearchProgressLine {
        id: progress
        anchors.top: available.bottom
        anchors.topMargin: 12
        visible: side.model.sourcesConfigured && !side.model.discoveryFailed && !side.model.discoveryComplete
        height: visible ? 20 : 0
        textName: "tv-sources:progress"
        text: side.model.sourcesProgress
    }
    NoStreamPanel {
        objectName: "tv-sources:empty"
        anchors.top: progress.bottom
        anchors.topMargin: 16
        visible: side.opened && side.model.sourcesConfigured && !side.model.discoveryFailed
                 && side.model.discoveryComplete && side.model.candidates.length === 0
        width: side.width
        model: side.model
        // Alone on the page: its action takes the focus.
        autofocusPrimary: true
        onOpenLocation: function(location) { side.openLocation(location) }
    }

    Flickable {
        id: scroll
        objectName: "tv-sources:scroll"
        anchors.top: progress.bottom
        anchors.topMargin: 16
        width: side.width
        height: side.height - y
        clip: true
        interactive: false
        contentWidth: width
        contentHeight: rows.implicitHeight + 24
        Behavior on contentY { NumberAnimation { duration: Motion.motionDuration(200); easing.type: Easing.OutCubic } }

        Column {
            id: rows
            width: scroll.width
            spacing: 10
            Repeater {
                // Made afresh at each opening: the focus items take their first focus
                // when made.
                model: side.opened && side.model.sourcesConfigured ? side.model.candidates : []
                StreamCandidateTile {
                    id: row
                    width: rows.width
                    onActivated: side.picked(row.index)
                    onFocusedChanged: {
                        if (!row.focused)
                            return
                        const top = row.y
                        const bottom = row.y + row.height + 10
                        if (top < scroll.contentY)
                            scroll.contentY = top
                        else if (bottom > scroll.contentY + scroll.height)
                            scroll.contentY = bottom - scroll.height
                    }
                }
            }
        }
    }
}
