// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Window
import QtQuick.Controls
import Ostrel.Core
import Ostrel.Design
import Ostrel.Design.Focus
import Ostrel.Guide
import Ostrel.Live

// The channel picker: a panel sliding in from the left over a dark barrier, with the groups
// beside the channels of the selected group.
Item {
    id: overlay
    objectName: "live:channel-picker"

    property string initialGroup
    property string surface: "desktop"
    property string currentChannelId
    // False when a modal route's barrier already dims what lies below.
    property bool dimmed: true
    readonly property ChannelPickerModel model: ChannelPickerModel {
        initialGroup: overlay.initialGroup
        surface: overlay.surface
        currentChannelId: overlay.currentChannelId
        panelWidth: panel.width
        onCloseRequested: function(picked) { overlay.closed(picked) }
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
    readonly property ChannelPickerModel picker: model
    readonly property bool tv: overlay.surface === "tv"
    // Over the whole window the header keeps clear of the window's own buttons (top left, up to
    // x 120 and y 48) unless the window fills the screen.
    readonly property real windowButtonsRoom: {
        if (overlay.Window.visibility === Window.FullScreen || overlay.width <= 0 || overlay.topBarRoom > 0)
            return 0
        const at = overlay.mapToItem(null, 0, 0)
        return at.y < 48 && at.x < 120 ? Math.max(0, 104 - at.x) : 0
    }
    // On the desktop, over the whole window, the header goes below the top bar's band (68 high):
    // its close button would otherwise sit over the top bar's search field, which shows through
    // the panel's fading edge.
    readonly property real topBarRoom: {
        if (overlay.surface !== "desktop" || overlay.Window.visibility === Window.FullScreen || overlay.width <= 0)
            return 0
        const at = overlay.mapToItem(null, 0, 0)
        return at.y < 68 ? 68 - at.y : 0
    }

    // The overlay is done: `picked` tells whether the model holds a pick to take.
    signal closed(bool picked)

    function close() { overlay.closed(false) }

    Keys.onEscapePressed: overlay.close()
    Keys.onBackPressed: overlay.close()
    // Opened, the keys go to the channel rows (Down and Enter pick by keys); on TV left and
    // right walk between the columns.
    onActiveFocusChanged: if (activeFocus) channelList.forceActiveFocus()
    // The panel is the sheet's own: a modal route's barrier leaves presses on it alone.
    readonly property Item sheetArea: panel

    function focusGroups() {
        const groups = overlay.picker.groups
        for (let i = 0; i < groups.length; ++i)
            if (groups[i].key === overlay.picker.shownGroup)
                groupList.currentIndex = i
        groupList.forceActiveFocus()
    }

    Rectangle {
        anchors.fill: parent
        color: overlay.dimmed ? "black" : "transparent"
        opacity: 0.78
        // The picker is modal: presses on the panel or beside it never reach the player below
        // (whose tap pauses it); only those beside the panel close the picker.
        MouseArea {
            objectName: "live:picker-barrier"
            anchors.fill: parent
            onClicked: (mouse) => {
                if (mouse.x > panel.x + panel.width)
                    overlay.close()
            }
            onWheel: (wheel) => wheel.accepted = true
        }
    }

    // On TV the panel is a focus root of its own: the picker layer lies beside the shell's.
    // The focus shell's base type is not exported to the linter.
    // qmllint disable
    TvFocusShell {
        id: focusRoot
        objectName: "live:picker-focus-root"
        anchors.fill: parent
        tv: overlay.tv
        focus: true
        onBackRequested: overlay.close()

    Item {
        // qmllint enable
        id: panel
        objectName: "live:picker-panel"
        width: overlay.width * (overlay.surface === "mobile" ? 0.92 : 0.52)
        height: overlay.height
        // Slides in from one panel width to the left once shown.
        property bool shown: false
        x: shown ? 0 : -width
        Component.onCompleted: {
            // On TV the panel is drawn for TV.
            const root = SurfaceHelpers.wrapForTvSurface(overlay, panel)
            if (root !== panel)
                root.objectName = "live:picker-tv-root"
            shown = true
        }
        Behavior on x { NumberAnimation { duration: 260; easing.type: Easing.Bezier; easing.bezierCurve: [0.215, 0.61, 0.355, 1.0, 1, 1] } }

        // Solid under the columns, fading out towards the right edge.
        Rectangle {
            objectName: "live:picker-fade"
            anchors.fill: parent
            gradient: Gradient {
                orientation: Gradient.Horizontal
                GradientStop { position: 0; color: "#141414" }
                GradientStop { position: 0.88; color: "#141414" }
                GradientStop { position: 1; color: "#00141414" }
            }
        }

        Column {
            id: header
            x: 20 + overlay.windowButtonsRoom
            y: 16 + overlay.topBarRoom
            width: parent.width - 40 - overlay.windowButtonsRoom
            spacing: 8
            Row {
                width: parent.width
                Text {
                    textFormat: Text.PlainText
                    objectName: "live:picker-title"
                    text: L10n.text("Channels", "Chaînes")
                    color: Theme.textPrimary
                    font: Theme.title2.font
                    width: parent.width - (closeButton.visible ? closeButton.width : 0)
                    elide: Text.ElideRight
                }
                DesignButton {
                    id: closeButton
                    objectName: "live:picker-close"
                    visible: !overlay.tv
                    kind: "text"
                    icon: "icon.close"
                    ToolTip.text: L10n.text("Close", "Fermer")
                    ToolTip.visible: hovered
                    onClicked: overlay.close()
                }
            }
        }

        Row {
            anchors.top: header.bottom
            anchors.topMargin: 12
            anchors.bottom: parent.bottom
            x: 12
            width: parent.width - 24

            ListView {
                id: groupList
                objectName: "live:picker-groups"
                width: overlay.picker.groupColumnWidth
                height: parent.height
                clip: true
                model: overlay.picker.groups
                Keys.onRightPressed: (event) => {
                    event.accepted = overlay.tv && channelList.count > 0
                    if (event.accepted)
                        channelList.forceActiveFocus()
                }
                delegate: FocusableTile {
                    id: groupTile
                    required property var modelData
                    readonly property bool selected: modelData.key === overlay.picker.shownGroup
                    objectName: "player:live-channel-picker:group:" + modelData.key
                    focusId: objectName
                    region: "tv-overlay"
                    width: groupList.width
                    // The "My channels" star sits on a line of its own above the label.
                    height: entryColumn.implicitHeight + 20
                    onActivated: overlay.picker.selectGroup(modelData.key)
                    Rectangle {
                        anchors.fill: parent
                        radius: 8
                        color: groupTile.selected ? Theme.brandRed : "transparent"
                    }
                    Column {
                        id: entryColumn
                        x: 10
                        y: 10
                        width: parent.width - 20
                        Icon { visible: groupTile.modelData.mine; name: "icon.favorite"; width: 16; height: 16; color: "white" }
                        Text {
                            id: label
                            textFormat: Text.PlainText
                            width: parent.width
                            text: groupTile.modelData.label
                            color: groupTile.selected ? "white" : Theme.white70
                            font.bold: groupTile.selected
                            font.pixelSize: 15
                            wrapMode: Text.WordWrap
                            maximumLineCount: groupTile.focused ? 100 : 2
                            elide: Text.ElideRight
                        }
                    }
                }
            }

            Rectangle { width: 1; height: parent.height; color: Theme.white10 }

            Column {
                id: channelColumn
                width: parent.width - groupList.width - 1
                height: parent.height
                leftPadding: 12
                spacing: 8

                Text {
                    textFormat: Text.PlainText
                    objectName: "live:picker-count"
                    text: overlay.picker.countLine
                    color: Theme.white70
                    font.pixelSize: 13
                }
                DesignTextField {
                    id: search
                    visible: !overlay.tv
                    fieldKey: "live:picker-search"
                    width: channelColumn.width - 12
                    label: L10n.text("Search channels…", "Rechercher des chaînes…")
                    onEdited: function(text) { overlay.picker.editSearch(text) }
                }
                Item {
                    width: channelColumn.width - 12
                    height: channelColumn.height - y

                    LoadingIndicator {
                        anchors.centerIn: parent
                        visible: overlay.picker.loading
                        loaderStyle: "mono"
                    }
                    StatePanel {
                        objectName: "live:picker-empty"
                        anchors.fill: parent
                        visible: overlay.picker.empty
                        density: "compact"
                        title: L10n.text("No channel", "Aucune chaîne")
                        message: L10n.text("No channel matches the selected group or search.",
                                           "Aucune chaîne ne correspond au groupe ou à la recherche.")
                    }
                    ListView {
                        id: channelList
                        objectName: "live:picker-channels"
                        anchors.fill: parent
                        clip: true
                        visible: !overlay.picker.loading && !overlay.picker.empty
                        model: overlay.picker.channels
                        focus: true
                        keyNavigationEnabled: true
                        highlightFollowsCurrentItem: false
                        cacheBuffer: 0
                        reuseItems: true
                        Keys.onReturnPressed: overlay.picker.pick(currentIndex)
                        Keys.onEnterPressed: overlay.picker.pick(currentIndex)
                        Keys.onLeftPressed: (event) => {
                            event.accepted = overlay.tv && groupList.count > 0
                            if (event.accepted)
                                overlay.focusGroups()
                        }
                        // Each group's list opens with the current channel as the third row.
                        property string placedGroup
                        readonly property string shownGroup: overlay.picker.shownGroup
                        function place() {
                            if (count === 0 || placedGroup === shownGroup)
                                return
                            placedGroup = shownGroup
                            contentY = overlay.picker.initialOffset
                            // The keys start on the channel playing.
                            if (overlay.tv || overlay.currentChannelId.length > 0)
                                currentIndex = overlay.picker.startRow
                        }
                        onCountChanged: place()
                        onShownGroupChanged: place()
                        delegate: ChannelPickerRow {
                            id: row
                            tv: overlay.tv
                            width: channelList.width
                            height: overlay.picker.rowExtent
                            onActivated: {
                                // A click takes the keys to the clicked row: Up and Down go on
                                // from there, even from the search field.
                                if (!overlay.tv) {
                                    channelList.currentIndex = row.index
                                    channelList.forceActiveFocus()
                                }
                                overlay.picker.pick(row.index)
                            }
                            onLongPressed: if (!overlay.tv) overlay.picker.showProgramme(row.index)
                            onFavouriteToggled: overlay.picker.toggleFavourite(row.index)
                        }
                    }
                }
            }
        }
    }

    }

    // The programme on air of a row, over the picker.
    Rectangle {
        id: sheetLayer
        objectName: "live:picker-programme"
        anchors.fill: parent
        visible: false
        color: Qt.rgba(0, 0, 0, 0.6)
        z: 10
        // Presses on the sheet or around it never reach the rows below.
        MouseArea { anchors.fill: parent; onClicked: sheetLayer.visible = false }
        ProgrammeDetailSheet {
            id: sheet
            anchors.bottom: parent.bottom
            anchors.horizontalCenter: parent.horizontalCenter
            width: Math.min(parent.width, 560)
            height: implicitHeight
            actionLabel: L10n.text("Watch channel", "Regarder la chaîne")
            onAction: overlay.picker.watchProgrammeChannel()
            MouseArea { anchors.fill: parent; z: -1 }
        }
    }

    GuideChannelPicker { id: guideChannelPicker; anchors.fill: parent }
}
