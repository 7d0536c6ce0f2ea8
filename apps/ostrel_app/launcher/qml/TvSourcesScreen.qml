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
        fadeIn.restart()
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
    // The page comes in over 220 ms.
    NumberAnimation {
        id: fadeIn
        target: sources
        property: "opacity"
        from: 0
        to: 1
        duration: Motion.motionDuration(220)
        easing.type: Easing.OutCubic
    }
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

            TvSourceList {
                x: header.x + header.width + 44
                y: 72
                width: sources.width - x - 64
                height: sources.height - y - 40
                model: sources.model
                opened: sources.opened
                onPicked: function(index) { sources.pick(index) }
                onOpenLocation: function(location) {
                    sources.close()
                    sources.openLocation(location)
                }
            }
        }
    }
}
