// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

pragma ComponentBehavior: Bound
import QtQuick
import Ostrel.Design

// The type-ahead under the shell's search field: a busy row while loading, else one row per
// suggestion (its poster or logo, title and subtitle) with the selected one lit; hovering
// selects, clicking chooses.
Rectangle {
    id: list

    required property var shell
    property real maxHeight: 280

    color: "#0D0F17"
    radius: 20
    height: shell.suggestionsLoading && shell.suggestions.length === 0 ? 72
            : Math.min(maxHeight, column.implicitHeight + 20)
    clip: true

    // The list lies over the page: a press on it, on a row or between rows, is its own. The
    // handlers of a card beneath still see the press and would take its grab, opening that card.
    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.AllButtons
        preventStealing: true
    }

    LoadingIndicator {
        anchors.centerIn: parent
        visible: list.shell.suggestionsLoading && list.shell.suggestions.length === 0
    }

    Column {
        id: column
        y: 10
        width: parent.width

        Repeater {
            model: list.shell.suggestions

            delegate: Rectangle {
                id: row
                required property var modelData
                required property int index
                objectName: "search-suggestion-" + modelData.id
                width: column.width
                height: 60
                color: row.index === list.shell.selectedIndex ? Theme.white08 : "transparent"

                Behavior on color { ColorAnimation { duration: 120 } }

                Rectangle {
                    id: preview
                    objectName: "search-suggestion-preview-" + row.modelData.id
                    readonly property bool hasImage: row.modelData.imageUrl.length > 0
                        && art.status !== ArtworkImageItem.Error
                    anchors.left: parent.left
                    anchors.leftMargin: 16
                    anchors.verticalCenter: parent.verticalCenter
                    width: row.modelData.kind === "catalog" ? 60 : 40
                    height: 40
                    radius: 8
                    color: Qt.rgba(1, 1, 1, 0.06)
                    border.width: 1
                    border.color: Theme.white10
                    clip: true
                    Rectangle {
                        anchors.fill: parent
                        anchors.margins: 1
                        radius: 7
                        visible: !preview.hasImage
                        gradient: Gradient {
                            GradientStop { position: 0; color: "#1B1E2A" }
                            GradientStop { position: 1; color: "#0D0F17" }
                        }
                        Icon {
                            anchors.centerIn: parent
                            width: 18
                            height: 18
                            name: row.modelData.icon.length > 0 ? row.modelData.icon : "icon.search"
                            color: Theme.white70
                        }
                    }
                    ArtworkImage {
                        id: art
                        anchors.fill: parent
                        anchors.margins: 1
                        visible: row.modelData.imageUrl.length > 0
                        source: row.modelData.imageUrl
                        fit: "cover"
                        fadeDuration: 120
                        placeholder: null
                    }
                }
                Column {
                    anchors.left: preview.right
                    anchors.leftMargin: 12
                    anchors.right: arrow.left
                    anchors.rightMargin: 8
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 4
                    Text {
                        textFormat: Text.PlainText
                        width: parent.width
                        text: row.modelData.title
                        color: "white"
                        font.bold: true
                        elide: Text.ElideRight
                    }
                    Text {
                        textFormat: Text.PlainText
                        width: parent.width
                        visible: text.length > 0
                        text: row.modelData.subtitle
                        color: Theme.white70
                        elide: Text.ElideRight
                    }
                }
                Icon {
                    id: arrow
                    anchors.right: parent.right
                    anchors.rightMargin: 16
                    anchors.verticalCenter: parent.verticalCenter
                    width: 20
                    height: 20
                    name: "icon.chevron-right"
                    color: row.index === list.shell.selectedIndex ? "white" : Theme.white40
                }
                Rectangle {
                    visible: row.index > 0
                    width: parent.width
                    height: 1
                    color: Theme.white10
                }
                HoverHandler {
                    id: hover
                    onHoveredChanged: if (hover.hovered) list.shell.selectedIndex = row.index
                }
                // Its own grab, which a card beneath may not take over.
                TapHandler {
                    gesturePolicy: TapHandler.ReleaseWithinBounds
                    grabPermissions: PointerHandler.TakeOverForbidden
                    onTapped: list.shell.chooseSuggestion(row.index)
                }
            }
        }
    }
}
