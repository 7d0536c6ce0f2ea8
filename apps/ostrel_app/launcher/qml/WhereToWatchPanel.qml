// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Ostrel.Core
import Ostrel.Design

// "Where to watch": every stream found for the title, ranked, and the one picked plays. A
// centred dialog on desktop, a sheet from the bottom on mobile (TV has its page of its own,
// `TvSourcesScreen`); Escape, back and the barrier close it. The film's and the
// episode's sheets are made of it; its streams are a `StreamChoicePanel`.
FocusScope {
    id: sheet
    objectName: "detail:where-to-watch"

    // A film's page or a series' page: title, candidates, discoveryComplete, sourcesProgress,
    // noStreamState, pickCandidate(index) and retrySources().
    required property var model
    // Shown first, above the streams (an episode's header).
    property Item extraOption: null
    property string surface: "desktop"
    readonly property bool mobile: sheet.surface === "mobile"
    property bool opened: false
    // The phone's sheet height, as a share of the page: dragged by its handle between its bounds.
    readonly property real initialFraction: sheet.extraOption ? 0.78 : 0.6
    readonly property real minimumFraction: 0.3
    readonly property real maximumFraction: 0.92
    property real fraction: sheet.initialFraction
    // The system's bottom inset: the phone's list ends 24 above it.
    property real safeBottom: 0
    // Where the keys go back to once the sheet closes.
    property Item returnFocus: null
    // The no-stream panel's action leads elsewhere (a source's settings).
    signal openLocation(string location)

    function open() {
        sheet.returnFocus = sheet.Window.activeFocusItem
        sheet.fraction = sheet.initialFraction
        sheet.opened = true
        // The desktop dialog comes in over 200 ms; the phone's sheet shows at once.
        if (!sheet.mobile)
            entrance.restart()
        choice.focusFirst()
    }
    function close() {
        sheet.opened = false
        if (sheet.returnFocus)
            sheet.returnFocus.forceActiveFocus()
    }

    visible: sheet.opened
    z: 20
    Keys.onEscapePressed: sheet.close()
    Keys.onBackPressed: sheet.close()

    Rectangle {
        anchors.fill: parent
        color: Qt.rgba(0, 0, 0, 0.6)
        // A MouseArea takes the tap: a tap handler would let it through to the page beneath.
        MouseArea {
            objectName: "detail:where-to-watch-barrier"
            anchors.fill: parent
            onClicked: sheet.close()
        }
    }

    ParallelAnimation {
        id: entrance
        NumberAnimation { target: card; property: "opacity"; from: 0; to: 1; duration: Motion.motionDuration(200); easing.type: Easing.OutCubic }
        NumberAnimation { target: card; property: "scale"; from: 0.96; to: 1; duration: Motion.motionDuration(200); easing.type: Easing.OutCubic }
    }

    Rectangle {
        id: card
        objectName: "detail:where-to-watch-card"
        // Desktop: at most 640 wide and 0.82 of the window high, the list scrolling within.
        width: sheet.mobile ? sheet.width : Math.min(640, sheet.width - 48)
        height: sheet.mobile ? sheet.height * sheet.fraction : Math.min(sheet.height * 0.82, column.implicitHeight + 40)
        x: (sheet.width - width) / 2
        y: sheet.mobile ? sheet.height - height : (sheet.height - height) / 2
        radius: sheet.mobile ? Theme.radiusPanel : 24
        color: "#11131B"
        border.color: Theme.white10
        // Taps on the card stay on it.
        MouseArea { anchors.fill: parent }

        // The phone's handle: dragged up or down, the sheet follows the finger within its bounds.
        Item {
            objectName: "detail:where-to-watch-handle"
            visible: sheet.mobile
            width: parent.width
            height: 28
            Rectangle {
                anchors.horizontalCenter: parent.horizontalCenter
                y: 10
                width: 36
                height: 4
                radius: 2
                color: Theme.white40
            }
            MouseArea {
                anchors.fill: parent
                property real startY
                property real startFraction
                preventStealing: true
                onPressed: function(mouse) {
                    startY = mapToItem(sheet, mouse.x, mouse.y).y
                    startFraction = sheet.fraction
                }
                onPositionChanged: function(mouse) {
                    const y = mapToItem(sheet, mouse.x, mouse.y).y
                    sheet.fraction = Math.max(sheet.minimumFraction, Math.min(sheet.maximumFraction,
                                              startFraction + (startY - y) / Math.max(1, sheet.height)))
                }
            }
        }

        Column {
            id: column
            x: 20
            y: sheet.mobile ? 28 : 20
            width: card.width - 2 * x
            spacing: 14

            Item {
                width: column.width
                height: heading.implicitHeight
                Text {
                    id: heading
                    textFormat: Text.PlainText
                    objectName: "detail:where-to-watch-title"
                    width: parent.width - 48
                    text: L10n.text("Where to watch", "Où regarder")
                    color: Theme.textPrimary
                    font: Theme.title2.font
                    elide: Text.ElideRight
                }
                DesignButton {
                    objectName: "detail:where-to-watch-close"
                    anchors.right: parent.right
                    anchors.verticalCenter: heading.verticalCenter
                    kind: "text"
                    icon: "icon.close"
                    text: ""
                    Accessible.name: L10n.text("Close", "Fermer")
                    ToolTip.visible: hovered
                    ToolTip.delay: 300
                    ToolTip.text: L10n.text("Close", "Fermer")
                    onClicked: sheet.close()
                }
            }
            Rectangle {
                objectName: "detail:where-to-watch-divider"
                width: column.width
                height: 1
                color: Theme.white10
            }
            Text {
                objectName: "detail:where-to-watch-name"
                textFormat: Text.PlainText
                width: column.width
                text: sheet.model.title
                color: Theme.white70
                font: Theme.body2.font
                elide: Text.ElideRight
            }
            Item {
                visible: sheet.extraOption !== null
                width: column.width
                height: sheet.extraOption ? sheet.extraOption.implicitHeight : 0
                children: sheet.extraOption ? [sheet.extraOption] : []
            }
            StreamChoicePanel {
                id: choice
                width: column.width
                model: sheet.model
                opened: sheet.opened
                surface: sheet.surface
                // On the phone the list takes the sheet's room left, 24 above the inset.
                fillRoom: sheet.mobile
                listRoom: sheet.mobile ? card.height - column.y - choice.y - 24 - sheet.safeBottom
                                       : sheet.height * 0.82 - 2 * column.y - choice.y - choice.list.y
                onPicked: function(index) {
                    sheet.close()
                    sheet.model.pickCandidate(index)
                }
                onOpenLocation: function(location) {
                    sheet.close()
                    sheet.openLocation(location)
                }
            }
        }
    }
}
