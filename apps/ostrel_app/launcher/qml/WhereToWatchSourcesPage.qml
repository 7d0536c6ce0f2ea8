// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

pragma ComponentBehavior: Bound
import QtQuick
import Ostrel.Core
import Ostrel.Design
import Ostrel.Design.Focus

// "Where to watch" on TV: a full-screen page over the title's backdrop, the title and a hint on
// the left, the streams found as rows on the right, walked by Up and Down; OK plays the row's
// stream and Back closes the page. The rows are made afresh at each opening, so the current
// stream takes the focus.
FocusScope {
    id: sources
    objectName: "tv-sources:page"

    // The details page that opens it. The page sits beside the rail; this one covers the whole
    // window, so it hangs from the window's content instead.
    property Item page: null
    parent: sources.page && sources.page.Window.contentItem ? sources.page.Window.contentItem : sources.page
    anchors.fill: parent

    // A film's page or a series' page: title, candidates, discoveryComplete, sourcesProgress,
    // noStreamState, pickCandidate(index) and retrySources().
    required property var model
    // The line under the title, and the picture behind the header (the backdrop, else the
    // poster, or an episode's still).
    property string subtitle
    property string image
    property bool opened: false
    // Where the keys go back to once the page closes.
    property Item returnFocus: null
    // The no-stream panel's action leads elsewhere (a source's settings).
    signal openLocation(string location)

    function open() {
        sources.returnFocus = sources.Window.activeFocusItem
        sources.opened = true
        sources.forceActiveFocus()
    }
    function close() {
        sources.opened = false
        if (sources.returnFocus)
            sources.returnFocus.forceActiveFocus()
    }
    function pick(index) {
        if (index < 0 || index >= sources.model.candidates.length)
            return
        sources.close()
        sources.model.pickCandidate(index)
    }

    visible: sources.opened && (!sources.page || sources.page.visible)
    z: 20
    Keys.onEscapePressed: sources.close()
    Keys.onBackPressed: sources.close()

    // The page is a focus root of its own, beside the shell's: Back closes it and the
    // shell's focus history stays the details page's.
    // The focus shell's base type is not exported to the linter.
    // qmllint disable
    TvFocusShell {
        id: focusRoot
        objectName: "tv-sources:focus-root"
        anchors.fill: parent
        tv: true
        focus: true
        onBackRequested: sources.close()

        Item {
            // qmllint enable
            anchors.fill: parent
            Rectangle {
                anchors.fill: parent
                color: Theme.backdrop
                // Taps stay on the page.
                TapHandler { }
            }
            Image {
                objectName: "tv-sources:image"
                visible: sources.image.length > 0
                anchors.fill: parent
                source: sources.opened ? sources.image : ""
                fillMode: Image.PreserveAspectCrop
                asynchronous: true
                opacity: status === Image.Ready ? 1 : 0
                Behavior on opacity { NumberAnimation { duration: Motion.motionDuration(120) } }
            }
            Rectangle {
                anchors.fill: parent
                gradient: Gradient {
                    orientation: Gradient.Horizontal
                    GradientStop { position: 0; color: Qt.rgba(0.02, 0.02, 0.04, 0.94) }
                    GradientStop { position: 0.55; color: Qt.rgba(0.02, 0.02, 0.04, 0.86) }
                    GradientStop { position: 1; color: Qt.rgba(0.02, 0.02, 0.04, 0.7) }
                }
            }

            // The title's column and the sources' share the width 6 to 5, 44 apart.
            Column {
                id: header
                objectName: "tv-sources:header"
                x: 64
                y: 72
                width: (sources.width - 2 * 64 - 44) * 6 / 11
                spacing: 16
                Text {
                    objectName: "tv-sources:title"
                    textFormat: Text.PlainText
                    width: header.width
                    text: sources.model.title
                    color: Theme.textPrimary
                    font: Qt.font({ family: Theme.title1.font.family, pixelSize: Theme.title1.font.pixelSize,
                                    weight: Font.Bold })
                    wrapMode: Text.WordWrap
                    maximumLineCount: 6
                    elide: Text.ElideRight
                }
                Text {
                    objectName: "tv-sources:subtitle"
                    textFormat: Text.PlainText
                    visible: text.length > 0
                    width: header.width
                    text: sources.subtitle
                    color: Theme.white70
                    font: Theme.body2.font
                    wrapMode: Text.WordWrap
                    maximumLineCount: 4
                    elide: Text.ElideRight
                }
                Text {
                    objectName: "tv-sources:hint"
                    textFormat: Text.PlainText
                    width: header.width
                    text: L10n.text("Choose from one of your configured sources.",
                                    "Sélectionne parmi une de tes sources configurées.")
                    color: Theme.white70
                    font: Theme.body2.font
                    wrapMode: Text.WordWrap
                }
            }

            Item {
                id: side
                objectName: "tv-sources:list"
                x: header.x + header.width + 44
                y: 72
                width: sources.width - x - 64
                height: sources.height - y - 40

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
                    visible: sources.opened && !sources.model.sourcesConfigured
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
                            handler: () => {
                                sources.close()
                                sources.openLocation("/settings/sources/add")
                            }
                        }
                    })
                }
                // The search failed as a whole: say so, and offer to search again.
                StatePanel {
                    id: failed
                    objectName: "tv-sources:failed"
                    readonly property bool shown: sources.opened && sources.model.sourcesConfigured
                                                  && sources.model.discoveryFailed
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
                            handler: () => sources.model.retrySources()
                        }
                    })
                }
                Row {
                    id: progress
                    anchors.top: available.bottom
                    anchors.topMargin: 12
                    visible: sources.model.sourcesConfigured && !sources.model.discoveryFailed
                             && !sources.model.discoveryComplete
                    height: visible ? 20 : 0
                    spacing: 8
                    ProgressRing {
                        width: 16
                        height: 16
                        strokeWidth: 2
                        color: Theme.white70
                    }
                    Text {
                        objectName: "tv-sources:progress"
                        textFormat: Text.PlainText
                        text: sources.model.sourcesProgress
                        color: Theme.white70
                        font: Theme.label2.font
                    }
                }
                NoStreamPanel {
                    objectName: "tv-sources:empty"
                    anchors.top: progress.bottom
                    anchors.topMargin: 16
                    visible: sources.opened && sources.model.sourcesConfigured && !sources.model.discoveryFailed
                             && sources.model.discoveryComplete && sources.model.candidates.length === 0
                    width: side.width
                    model: sources.model
                    // Alone on the page: its action takes the focus.
                    autofocusPrimary: true
                    onOpenLocation: function(location) {
                        sources.close()
                        sources.openLocation(location)
                    }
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
                            model: sources.opened && sources.model.sourcesConfigured ? sources.model.candidates : []
                            FocusableTile {
                                id: row
                                required property int index
                                required property var modelData
                                readonly property bool current: row.index === 0
                                objectName: "tv-source:" + row.modelData.id
                                focusId: "tv-source:" + row.modelData.id
                                region: "tv-page"
                                radius: 18
                                autofocus: row.current
                                entryPriority: row.current ? 100 : 0
                                width: rows.width
                                height: rowText.implicitHeight + 36
                                onActivated: sources.pick(row.index)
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
                                Rectangle {
                                    width: row.width
                                    height: row.height
                                    radius: 18
                                    color: row.focused ? Theme.white12 : Theme.white04
                                    border.width: row.focused ? 2.5 : 1
                                    border.color: row.focused ? "white" : Theme.white10
                                    Column {
                                        id: rowText
                                        x: 20
                                        y: 18
                                        width: row.width - 20 - 84
                                        spacing: 6
                                        Text {
                                            objectName: "tv-source-label:" + row.index
                                            textFormat: Text.PlainText
                                            width: parent.width
                                            text: row.modelData.title
                                            color: Theme.textPrimary
                                            font: Theme.label1.font
                                            wrapMode: Text.WordWrap
                                            maximumLineCount: 2
                                            elide: Text.ElideRight
                                        }
                                        Text {
                                            objectName: "tv-source-detail:" + row.index
                                            textFormat: Text.PlainText
                                            width: parent.width
                                            text: [row.modelData.detail, row.modelData.match]
                                                .filter(part => part.length > 0).join(" • ")
                                            color: Theme.white70
                                            font: Theme.label2.font
                                            wrapMode: Text.WordWrap
                                            maximumLineCount: 4
                                            elide: Text.ElideRight
                                        }
                                    }
                                    Icon {
                                        objectName: "tv-source-current:" + row.index
                                        visible: row.current
                                        anchors.right: chevron.left
                                        anchors.rightMargin: 12
                                        anchors.verticalCenter: parent.verticalCenter
                                        width: 22
                                        height: 22
                                        name: "icon.check"
                                        color: Theme.brandRed
                                    }
                                    Icon {
                                        id: chevron
                                        anchors.right: parent.right
                                        anchors.rightMargin: 20
                                        anchors.verticalCenter: parent.verticalCenter
                                        width: 20
                                        height: 20
                                        name: "icon.chevron-right"
                                        color: row.focused ? "white" : Theme.white40
                                    }
                                }
                            }
                        }
                    }
                }
            }
        }
    }
}
