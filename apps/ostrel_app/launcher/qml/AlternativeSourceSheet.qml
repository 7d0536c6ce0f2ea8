// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

pragma ComponentBehavior: Bound
import QtQuick
import Ostrel.Core
import Ostrel.Design
import Ostrel.Playback
import Ostrel.Launcher

// "Try another source", presented as a modal route: on TV a dialog with the sources and
// "Cancel", elsewhere a sheet from the bottom with a close button, opened at half the height and
// dragged by its grip between 30 % and 92 % of it. Closes with the row chosen.
FocusScope {
    id: layer
    objectName: "player:other-sources"

    required property ModalRoutePresenter modalRoute
    // [{title, source}] in the order offered.
    required property var candidates
    required property bool tv
    // Taps on it stay on it: only the barrier around it dismisses.
    readonly property Item sheetArea: card
    // The sheet's share of the layer's height.
    property real fraction: 0.5

    function choose(row) { layer.modalRoute.close(row) }
    function dismiss() { layer.modalRoute.dismiss() }

    Component.onCompleted: {
        list.currentIndex = 0
        list.forceActiveFocus()
    }

    Rectangle {
        id: card
        objectName: "player:other-sources-card"
        readonly property bool tv: layer.tv
        width: tv ? Math.min(620, layer.width - 48) : layer.width
        height: tv ? Math.min(layer.height * 0.8, content.implicitHeight + 48) : layer.height * layer.fraction
        x: (layer.width - width) / 2
        y: tv ? (layer.height - height) / 2 : layer.height - height
        radius: Theme.radiusPanel
        color: "#11131B"
        border.color: Theme.white10

        // The grip along the sheet's top edge.
        Item {
            id: grip
            objectName: "player:other-sources-grip"
            visible: !card.tv
            width: parent.width
            height: 24
            Rectangle {
                anchors.horizontalCenter: parent.horizontalCenter
                y: 8
                width: 36
                height: 4
                radius: 2
                color: gripDrag.active ? Theme.white70 : Theme.white40
            }
            DragHandler {
                id: gripDrag
                target: null
                xAxis.enabled: false
                property real startFraction: layer.fraction
                onActiveChanged: if (active) startFraction = layer.fraction
                onTranslationChanged: {
                    if (active && layer.height > 0)
                        layer.fraction = Math.max(0.3, Math.min(0.92, startFraction - translation.y / layer.height))
                }
            }
        }

        Column {
            id: content
            anchors.fill: parent
            anchors.margins: 24
            spacing: 16

            Item {
                width: parent.width
                height: heading.implicitHeight
                Text {
                    id: heading
                    textFormat: Text.PlainText
                    objectName: "player:other-sources-title"
                    width: parent.width - 48
                    text: L10n.text("Try another source", "Essayer une autre source")
                    color: "white"
                    font: Theme.title1.font
                    wrapMode: Text.Wrap
                }
                Text {
                    textFormat: Text.PlainText
                    objectName: "player:other-sources-close"
                    visible: !card.tv
                    anchors.right: parent.right
                    text: "×"
                    color: Theme.white70
                    font.pixelSize: 28
                    TapHandler { onTapped: layer.dismiss() }
                }
            }

            ListView {
                id: list
                objectName: "player:other-sources-list"
                width: parent.width
                // From the layer, not the card: on TV the card's height follows its content.
                height: Math.min(contentHeight, card.tv
                                 ? layer.height * 0.8 - 48 - heading.implicitHeight - cancel.implicitHeight - 32
                                 : card.height - heading.implicitHeight - 72)
                clip: true
                focus: true
                model: layer.candidates
                keyNavigationEnabled: true
                Keys.onReturnPressed: layer.choose(currentIndex)
                Keys.onEnterPressed: layer.choose(currentIndex)
                Keys.onDownPressed: (event) => {
                    if (currentIndex < count - 1 || !card.tv) { event.accepted = false; return }
                    cancel.forceActiveFocus()
                }
                delegate: Rectangle {
                    id: row
                    required property int index
                    required property var modelData
                    objectName: "player:other-source:" + index
                    width: ListView.view.width
                    height: 56
                    radius: 10
                    color: row.ListView.isCurrentItem && list.activeFocus ? Theme.white10 : "transparent"
                    Column {
                        x: 12
                        anchors.verticalCenter: parent.verticalCenter
                        Text {
                            width: row.width - 24
                            text: row.modelData.title
                            textFormat: Text.PlainText
                            elide: Text.ElideRight
                            color: "white"
                            font: Theme.body1.font
                        }
                        Text {
                            width: row.width - 24
                            text: row.modelData.source
                            textFormat: Text.PlainText
                            elide: Text.ElideRight
                            color: Theme.white70
                            font: Theme.body3.font
                            visible: text.length > 0
                        }
                    }
                    TapHandler { onTapped: layer.choose(row.index) }
                }
            }

            DesignButton {
                id: cancel
                objectName: "player:other-sources-cancel"
                visible: card.tv
                anchors.right: parent.right
                focusId: "player:other-sources-cancel"
                region: "tv-overlay"
                kind: "tonal"
                radius: height / 2
                horizontalPadding: 24
                verticalPadding: 12
                text: L10n.text("Cancel", "Annuler")
                KeyNavigation.up: list
                onClicked: layer.dismiss()
            }
        }
    }
}
