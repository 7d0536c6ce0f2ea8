// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Ostrel.Core
import Ostrel.Design
import Ostrel.Guide
import Ostrel.Live

// The live channel list of the mobile surface: chips or a search field on top, the channel
// rows below. A tap hands the channel to the host.
Item {
    id: browser
    objectName: "live:mobile-browser"

    // Inside the player's sheet or side panel; those hosts keep clear of the bottom inset.
    property bool overlay: false
    property bool compact: false
    // The theme's type scale; the rows are laid out at the heights it gives.
    property real textScale: Theme.textScale
    readonly property MobileLiveBrowserModel model: MobileLiveBrowserModel {
        compact: browser.compact
        textScale: browser.textScale
        onPageReady: placeTimer.restart()
        onPicked: browser.picked()
        onProgrammeSheet: function(channelLine, logo, title, timeRange, progress) {
            sheet.channelLine = channelLine
            sheet.logo = logo
            sheet.title = title
            sheet.timeRange = timeRange
            sheet.progress = progress
            sheetLayer.visible = channelLine.length > 0
        }
        onGuideBindingRequested: function(channelId, channelName, sourceId) {
            guideChannelPicker.open(channelId, channelName, sourceId)
        }
    }
    // The list takes its new rows first, then goes where the page opens.
    Timer {
        id: placeTimer
        interval: 0
        onTriggered: browser.placePage()
    }
    readonly property MobileLiveBrowserModel browse: model
    property bool searchExpanded: false
    readonly property bool searchFace: searchExpanded || browse.searching

    // A row was tapped: the host takes the pick from the model.
    signal picked()

    function placePage() {
        const range = Math.max(0, list.contentHeight + list.bottomMargin - list.height)
        list.placing = true
        list.contentY = Math.max(0, Math.min(browser.browse.openingOffset(), range))
        list.placing = false
    }

    // The header: chips, or the search field.
    Item {
        id: header
        width: parent.width
        height: browser.compact ? 48 : 56

        Item {
            objectName: "live:mobile-categories"
            anchors.fill: parent
            opacity: browser.searchFace ? 0 : 1
            visible: !browser.searchFace || opacity > 0
            Behavior on opacity { NumberAnimation { duration: 180 } }

            ListView {
                id: chipStrip
                anchors.left: parent.left
                anchors.right: searchOpen.left
                anchors.verticalCenter: parent.verticalCenter
                height: 40
                orientation: ListView.Horizontal
                spacing: 8
                leftMargin: 12
                clip: true
                model: browser.browse.chips
                delegate: SelectableChip {
                    required property var modelData
                    objectName: "live:mobile-chip:" + modelData.key
                    label: modelData.label
                    icon: modelData.icon
                    compact: true
                    selected: !browser.browse.searching && modelData.key === browser.browse.shownChip
                    onTapped: {
                        searchField.text = ""
                        browser.browse.selectChip(modelData.key)
                    }
                }
            }
            DesignButton {
                id: searchOpen
                objectName: "live:mobile-search-open"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                kind: "text"
                icon: "icon.search"
                ToolTip.text: L10n.text("Search channels…", "Rechercher des chaînes…")
                ToolTip.visible: hovered
                onClicked: {
                    browser.searchExpanded = true
                    if (!browser.browse.searching)
                        searchField.forceActiveFocus()
                }
            }
        }

        Item {
            objectName: "live:mobile-search-expanded"
            anchors.fill: parent
            opacity: browser.searchFace ? 1 : 0
            visible: browser.searchFace || opacity > 0
            Behavior on opacity { NumberAnimation { duration: 180 } }

            Rectangle {
                anchors.left: parent.left
                anchors.right: clearButton.left
                anchors.leftMargin: 12
                anchors.verticalCenter: parent.verticalCenter
                height: 40
                radius: 20
                color: Theme.white10
                TextInput {
                    id: searchField
                    objectName: "live:mobile-search"
                    anchors.fill: parent
                    anchors.leftMargin: 16
                    anchors.rightMargin: 16
                    verticalAlignment: TextInput.AlignVCenter
                    color: Theme.textPrimary
                    font: Theme.body2.font
                    clip: true
                    text: browser.browse.storedSearch
                    inputMethodHints: Qt.ImhNoPredictiveText
                    onTextEdited: browser.browse.editSearch(text)
                    Text {
                        textFormat: Text.PlainText
                        anchors.fill: parent
                        verticalAlignment: Text.AlignVCenter
                        visible: searchField.text.length === 0
                        text: L10n.text("Search channels…", "Rechercher des chaînes…")
                        color: Theme.white40
                        font: searchField.font
                    }
                }
            }
            DesignButton {
                id: clearButton
                objectName: "live:mobile-search-clear"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                kind: "text"
                icon: "icon.close"
                onClicked: {
                    searchField.text = ""
                    browser.browse.clearSearch()
                    browser.searchExpanded = false
                }
            }
        }
    }

    Item {
        anchors.top: header.bottom
        anchors.bottom: parent.bottom
        width: parent.width

        LoadingIndicator {
            anchors.centerIn: parent
            visible: browser.browse.loading
            loaderStyle: "mono"
        }
        StatePanel {
            objectName: "live:mobile-empty"
            anchors.fill: parent
            visible: browser.browse.empty
            density: "sliver"
            title: L10n.text("No channel", "Aucune chaîne")
            message: L10n.text("No channel matches the selected group or search.",
                               "Aucune chaîne ne correspond au groupe ou à la recherche.")
        }
        ListView {
            id: list
            objectName: "live:mobile-list"
            anchors.fill: parent
            clip: true
            visible: !browser.browse.loading && !browser.browse.empty
            model: browser.browse.rows
            cacheBuffer: 0
            reuseItems: true
            boundsBehavior: Flickable.StopAtBounds
            property bool placing: false
            // Each page remembers where it was left.
            onContentYChanged: if (!placing && count > 0) browser.browse.rememberOffset(browser.browse.pageKey, contentY)
            // Room after the last row as a margin, not a footer: the list makes its footer in a
            // context of its own, which a component bound to this file refuses, so a footer
            // never comes (and warns on every layout).
            bottomMargin: browser.overlay ? 0 : 16
            delegate: Item {
                id: row
                required property int index
                required property string channelId
                required property string label
                required property string logo
                required property string initials
                required property int colourIndex
                required property int number
                required property bool current
                required property bool favourite
                required property string programme
                required property real progress
                required property string next
                required property real extent
                objectName: "live:mobile-row:" + channelId
                width: list.width
                height: extent

                Rectangle {
                    anchors.fill: parent
                    color: row.current ? Qt.rgba(0.8, 0.1, 0.1, 0.18) : tap.pressed ? Theme.white08 : "transparent"
                }
                Rectangle {
                    objectName: "live:mobile-current-indicator:" + row.channelId
                    visible: row.current
                    width: 3
                    height: parent.height - 16
                    anchors.verticalCenter: parent.verticalCenter
                    radius: 1.5
                    color: Theme.brandRed
                }
                TapHandler {
                    id: tap
                    // Exclusive: in the player's sheet a tap never reaches the player below.
                    gesturePolicy: TapHandler.ReleaseWithinBounds
                    onTapped: browser.browse.pick(row.index)
                    onLongPressed: browser.browse.showProgramme(row.index)
                }
                ChannelLogoTile {
                    id: logoTile
                    x: 14
                    anchors.verticalCenter: parent.verticalCenter
                    size: browser.compact ? 34 : 44
                    logo: row.logo
                    initials: row.initials
                    colourIndex: row.colourIndex
                }
                Column {
                    anchors.left: logoTile.right
                    anchors.leftMargin: 12
                    anchors.right: star.left
                    anchors.rightMargin: 8
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 3
                    Row {
                        width: parent.width
                        spacing: 8
                        Text {
                            id: numberText
                            textFormat: Text.PlainText
                            visible: row.number > 0
                            text: row.number
                            color: Theme.white40
                            font.pixelSize: Math.round(13 * browser.textScale)
                            font.family: "monospace"
                            anchors.baseline: labelText.baseline
                        }
                        Text {
                            id: labelText
                            textFormat: Text.PlainText
                            width: parent.width - (numberText.visible ? numberText.width + 8 : 0)
                            text: row.label
                            elide: Text.ElideRight
                            maximumLineCount: 1
                            color: Theme.textPrimary
                            font.pixelSize: Math.round(15 * browser.textScale)
                            font.bold: row.current
                        }
                    }
                    Text {
                        textFormat: Text.PlainText
                        width: parent.width
                        visible: row.programme.length > 0
                        text: row.programme
                        elide: Text.ElideRight
                        maximumLineCount: 1
                        color: Theme.white70
                        font.pixelSize: Math.round(13 * browser.textScale)
                    }
                    ProgressBarThin {
                        width: parent.width
                        visible: row.progress >= 0
                        value: row.progress
                    }
                    Text {
                        textFormat: Text.PlainText
                        width: parent.width
                        visible: row.next.length > 0
                        text: row.next
                        elide: Text.ElideRight
                        maximumLineCount: 1
                        color: Theme.white40
                        font.pixelSize: Math.round(12 * browser.textScale)
                    }
                }
                Item {
                    id: star
                    objectName: "live:mobile-favorite:" + row.channelId
                    width: 44
                    height: 44
                    anchors.right: parent.right
                    anchors.rightMargin: 6
                    anchors.verticalCenter: parent.verticalCenter
                    Icon {
                        anchors.centerIn: parent
                        name: "icon.favorite"
                        width: 20
                        height: 20
                        color: row.favourite ? Theme.brandRed : Theme.white40
                        opacity: row.favourite ? 1 : 0.7
                    }
                    TapHandler { gesturePolicy: TapHandler.ReleaseWithinBounds; onTapped: browser.browse.toggleStar(row.index) }
                }
            }
        }
    }

    // The removal notice with its undo.
    Rectangle {
        objectName: "live:mobile-favorite-removed"
        visible: browser.browse.noticeText.length > 0
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 16
        width: parent.width - 24
        height: Math.max(48, noticeRow.implicitHeight + 16)
        radius: 10
        color: "#2a2a2a"
        z: 5
        Row {
            id: noticeRow
            x: 16
            anchors.verticalCenter: parent.verticalCenter
            spacing: 12
            Text {
                textFormat: Text.PlainText
                anchors.verticalCenter: parent.verticalCenter
                width: browser.width - 24 - 32 - 12 - undo.width
                wrapMode: Text.WordWrap
                maximumLineCount: 2
                elide: Text.ElideRight
                text: browser.browse.noticeText
                color: Theme.textPrimary
                font.pixelSize: 14
            }
            DesignButton {
                id: undo
                objectName: "live:mobile-favorite-undo"
                anchors.verticalCenter: parent.verticalCenter
                kind: "text"
                text: L10n.text("Undo", "Annuler")
                onClicked: browser.browse.undoRemoval()
            }
        }
    }

    // The programme on air of a row, from the bottom.
    Rectangle {
        id: sheetLayer
        objectName: "live:mobile-programme"
        anchors.fill: parent
        visible: false
        color: Qt.rgba(0, 0, 0, 0.6)
        z: 10
        MouseArea { anchors.fill: parent; onClicked: sheetLayer.visible = false }
        ProgrammeDetailSheet {
            id: sheet
            anchors.bottom: parent.bottom
            width: parent.width
            height: implicitHeight
            actionLabel: L10n.text("Watch channel", "Regarder la chaîne")
            onAction: browser.browse.watchProgrammeChannel()
            MouseArea { anchors.fill: parent; z: -1 }
        }
    }

    GuideChannelPicker { id: guideChannelPicker; anchors.fill: parent }
}
