// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

pragma ComponentBehavior: Bound
import QtQuick
import Ostrel.Core
import Ostrel.Design

// The options of one episode: a menu at the card's options control on desktop, a sheet from
// the bottom on mobile, a full-screen dialog on TV with the episode's line, the series title
// and the still. Escape, back and the barrier close it without a choice.
FocusScope {
    id: menu
    objectName: "episode-options"

    property string surface: "desktop"
    readonly property bool tv: menu.surface === "tv"
    readonly property bool mobile: menu.surface === "mobile"
    // [{option, icon, label}]
    property var options: []
    property int episodeIndex: -1
    // The TV dialog's texts: "S1 E2 · <name>", the series title and the still.
    property string heading
    property string seriesTitle
    property string image
    // Desktop: the point under the options control the menu hangs from.
    property real anchorX: 0
    property real anchorY: 0
    property bool opened: false
    property Item returnFocus: null

    signal chosen(int episodeIndex, string option)

    function open(index, options, x, y) {
        menu.episodeIndex = index
        menu.options = options
        menu.anchorX = x
        menu.anchorY = y
        menu.returnFocus = menu.Window.activeFocusItem
        menu.opened = true
        list.currentIndex = 0
        list.forceActiveFocus()
    }
    function close() {
        menu.opened = false
        if (menu.returnFocus)
            menu.returnFocus.forceActiveFocus()
    }
    function pick(row) {
        if (row < 0 || row >= menu.options.length)
            return
        const option = menu.options[row].option
        const index = menu.episodeIndex
        menu.close()
        menu.chosen(index, option)
    }

    visible: menu.opened
    z: 22
    Keys.onEscapePressed: menu.close()
    Keys.onBackPressed: menu.close()

    Rectangle {
        anchors.fill: parent
        color: Qt.rgba(0, 0, 0, menu.tv ? 0.78 : menu.mobile ? 0.5 : 0)
        // A MouseArea takes the click: a tap handler would let it through to the card beneath.
        MouseArea {
            anchors.fill: parent
            onClicked: menu.close()
        }
    }

    Rectangle {
        id: card
        objectName: "episode-options:card"
        readonly property real wanted: menu.tv ? Math.min(menu.width - 120, 980) : menu.mobile ? menu.width : 320
        width: card.wanted
        height: column.implicitHeight + (menu.tv ? 64 : 16)
        x: menu.tv || menu.mobile ? (menu.width - width) / 2
                                  : Math.max(8, Math.min(menu.anchorX, menu.width - width - 8))
        y: menu.tv ? (menu.height - height) / 2
           : menu.mobile ? menu.height - height
           : Math.max(8, Math.min(menu.anchorY + 4, menu.height - height - 8))
        radius: 14
        color: "#1A1D26"
        border.color: Theme.white10
        MouseArea { anchors.fill: parent }

        Row {
            id: column
            x: menu.tv ? 32 : 0
            y: menu.tv ? 32 : 8
            spacing: 32
            Column {
                visible: menu.tv
                width: 360
                spacing: 10
                Rectangle {
                    width: 360
                    height: 203
                    radius: 14
                    clip: true
                    color: Qt.rgba(1, 1, 1, 0.06)
                    Image {
                        anchors.fill: parent
                        source: menu.image
                        fillMode: Image.PreserveAspectCrop
                        asynchronous: true
                    }
                }
                Text {
                    objectName: "episode-options:heading"
                    textFormat: Text.PlainText
                    width: parent.width
                    text: menu.heading
                    color: Theme.textPrimary
                    font: Theme.title2.font
                    wrapMode: Text.WordWrap
                    maximumLineCount: 3
                    elide: Text.ElideRight
                }
                Text {
                    textFormat: Text.PlainText
                    width: parent.width
                    text: menu.seriesTitle
                    color: Theme.white70
                    font: Theme.body2.font
                    elide: Text.ElideRight
                }
            }
            Column {
                width: list.width
                // The phone's sheet says what it lists.
                Text {
                    objectName: "episode-options:title"
                    textFormat: Text.PlainText
                    visible: menu.mobile
                    x: 16
                    width: list.width - 32
                    height: 44
                    verticalAlignment: Text.AlignVCenter
                    text: L10n.text("Episode options", "Options de l’épisode")
                    color: Theme.white70
                    font: Theme.label2.font
                    elide: Text.ElideRight
                }
                ListView {
                    id: list
                    objectName: "episode-options:list"
                    width: menu.tv ? card.width - 64 - 360 - 32 : card.width
                    height: contentHeight
                    interactive: false
                    focus: true
                    keyNavigationEnabled: true
                    model: menu.options
                    // The OK held to open the menu goes on repeating: only a new press picks.
                    Keys.onReturnPressed: function(event) { if (!event.isAutoRepeat) menu.pick(list.currentIndex) }
                    Keys.onEnterPressed: function(event) { if (!event.isAutoRepeat) menu.pick(list.currentIndex) }
                    delegate: Rectangle {
                        id: row
                        required property int index
                        required property var modelData
                        readonly property bool current: ListView.isCurrentItem && list.activeFocus
                        objectName: "episode-option:" + row.modelData.option
                        width: list.width
                        height: menu.tv ? 64 : 48
                        radius: menu.tv ? 14 : 0
                        color: row.current || hover.hovered ? Theme.white12 : "transparent"
                        border.width: row.current && menu.tv ? 2.5 : 0
                        border.color: "white"
                        Icon {
                            id: glyph
                            x: 16
                            anchors.verticalCenter: parent.verticalCenter
                            width: 20
                            height: 20
                            color: Theme.white70
                            name: row.modelData.icon
                        }
                        Text {
                            textFormat: Text.PlainText
                            x: glyph.x + glyph.width + 12
                            width: row.width - x - 16
                            anchors.verticalCenter: parent.verticalCenter
                            text: row.modelData.label
                            color: Theme.textPrimary
                            font: menu.tv ? Theme.title3.font : Theme.label1.font
                            elide: Text.ElideRight
                        }
                        HoverHandler { id: hover }
                        MouseArea {
                            anchors.fill: parent
                            onClicked: menu.pick(row.index)
                        }
                    }
                }
            }
        }
    }
}
