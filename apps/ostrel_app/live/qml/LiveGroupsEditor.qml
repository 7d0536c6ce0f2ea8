// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

pragma ComponentBehavior: Bound
import QtQuick
import Ostrel.Core
import Ostrel.Design
import Ostrel.Design.Focus
import Ostrel.Live

// The live groups editor: per source, show or hide each group and put them in order. In the
// dialog form it has a heading; embedded it fills its page.
Item {
    id: editor
    objectName: "live-groups:editor"

    property string surface: "desktop"
    property bool embedded: false
    readonly property bool tv: surface === "tv"
    readonly property LiveGroupsEditorModel model: LiveGroupsEditorModel {
        surface: editor.surface
    }
    readonly property LiveGroupsEditorModel groups: model
    readonly property string region: editor.embedded ? "tv-page" : "tv-overlay"

    Column {
        id: top
        width: parent.width
        spacing: 10

        Text {
            textFormat: Text.PlainText
            visible: !editor.embedded
            text: L10n.text("Live groups", "Groupes live")
            color: Theme.textPrimary
            font: Theme.title2.font
        }
        Text {
            textFormat: Text.PlainText
            visible: !editor.embedded
            width: parent.width
            wrapMode: Text.WordWrap
            text: L10n.text("Hide or show groups to simplify navigation.",
                            "Masque ou affiche des groupes pour alléger la navigation.")
            color: Theme.white70
        }
        DesignTextField {
            visible: !editor.tv
            width: parent.width
            fieldKey: "live-groups:search"
            label: L10n.text("Search for a group…", "Rechercher un groupe…")
            onEdited: function(text) { editor.groups.searchText = text }
        }
        // One tab per source, aligned at the start, scrolling sideways when they do not fit;
        // the selected tab is marked by its accent underline.
        Item {
            objectName: "live-groups:tabs"
            visible: !editor.tv && editor.groups.sources.length > 1
            width: parent.width
            height: visible ? 44 : 0
            Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 1; color: Theme.white10 }
            ListView {
                id: tabs
                anchors.fill: parent
                orientation: ListView.Horizontal
                boundsBehavior: Flickable.StopAtBounds
                clip: true
                model: editor.groups.sources
                currentIndex: editor.groups.currentSource
                highlightFollowsCurrentItem: false
                onCurrentIndexChanged: positionViewAtIndex(currentIndex, ListView.Contain)
                delegate: FocusItemCore {
                    id: tab
                    required property var modelData
                    required property int index
                    readonly property bool selected: index === editor.groups.currentSource
                    objectName: "live-groups:tab:" + modelData.sourceId
                    region: editor.region
                    width: Math.min(tabLabel.implicitWidth + 32, 260)
                    height: tabs.height
                    Accessible.role: Accessible.PageTab
                    Accessible.name: modelData.name
                    onActivated: editor.groups.currentSource = index
                    Rectangle {
                        anchors.fill: parent
                        anchors.bottomMargin: 1
                        radius: 8
                        color: tabHover.hovered || tab.focused ? Theme.hoverTint : "transparent"
                    }
                    Text {
                        id: tabLabel
                        textFormat: Text.PlainText
                        anchors.centerIn: parent
                        width: Math.min(implicitWidth, tab.width - 32)
                        text: tab.modelData.name
                        elide: Text.ElideRight
                        color: tab.selected ? Theme.textPrimary : Theme.white70
                        font: Theme.label1.font
                    }
                    Rectangle {
                        objectName: "live-groups:tab-mark:" + tab.modelData.sourceId
                        visible: tab.selected
                        anchors.bottom: parent.bottom
                        anchors.horizontalCenter: parent.horizontalCenter
                        width: parent.width - 16
                        height: 3
                        radius: 1.5
                        color: Theme.brandRed
                    }
                    HoverHandler { id: tabHover; cursorShape: Qt.PointingHandCursor }
                    TapHandler {
                        gesturePolicy: TapHandler.ReleaseWithinBounds
                        onTapped: editor.groups.currentSource = tab.index
                    }
                }
            }
        }
    }

    ListView {
        id: list
        objectName: "live-groups:list"
        anchors.top: top.bottom
        anchors.topMargin: 10
        anchors.bottom: parent.bottom
        width: parent.width
        clip: true
        spacing: 4
        // On TV every source in turn; elsewhere the source of the selected tab.
        model: editor.tv ? editor.groups.sources.length : (editor.groups.sources.length > 0 ? 1 : 0)
        delegate: Column {
            id: section
            required property int index
            readonly property int sourceIndex: editor.tv ? index : editor.groups.currentSource
            readonly property var source: editor.groups.sources[sourceIndex]
            // Read again whenever the editor's copy or the search changes.
            readonly property var rows: editor.groups.sources.length >= 0 && editor.groups.searchText.length >= 0
                                        ? editor.groups.rowsOf(sourceIndex) : []
            width: list.width
            spacing: 6

            Text {
                textFormat: Text.PlainText
                visible: editor.tv && editor.groups.sources.length > 1
                text: section.source ? section.source.name : ""
                color: Theme.white70
                font.bold: true
            }
            Text {
                textFormat: Text.PlainText
                objectName: "live-groups:counter:" + (section.source ? section.source.sourceId : "")
                text: section.source ? section.source.counter : ""
                color: Theme.white70
            }
            // Pointer layout: two text buttons; TV: two action chips of the editor's region.
            Row {
                visible: !editor.tv
                spacing: 8
                DesignButton {
                    objectName: "live-groups:button:show-all"
                    kind: "text"
                    text: L10n.text("Show all", "Tout afficher")
                    onClicked: editor.groups.showAll(section.sourceIndex)
                }
                DesignButton {
                    objectName: "live-groups:button:hide-all"
                    kind: "text"
                    text: L10n.text("Hide all", "Tout masquer")
                    onClicked: confirm.ask(section.sourceIndex)
                }
            }
            Row {
                visible: editor.tv
                spacing: 12
                LiveGroupActionChip {
                    enabled: editor.tv
                    region: editor.region
                    label: L10n.text("Show all", "Tout afficher")
                    // Embedded, the first source's "Show all" takes the page's first focus.
                    autofocusChip: editor.tv && editor.embedded && section.index === 0
                    onActivated: editor.groups.showAll(section.sourceIndex)
                }
                LiveGroupActionChip {
                    enabled: editor.tv
                    region: editor.region
                    label: L10n.text("Hide all", "Tout masquer")
                    // On TV it acts at once.
                    onActivated: editor.groups.hideAll(section.sourceIndex)
                }
            }
            Repeater {
                model: editor.tv ? section.rows : []
                delegate: LiveGroupRow {
                    required property var modelData
                    width: section.width
                    region: editor.region
                    groupKey: modelData.key
                    name: modelData.label
                    count: modelData.count
                    shown: modelData.visible
                    onToggled: editor.groups.toggle(section.sourceIndex, modelData.key)
                }
            }
            Item {
                id: rowsBox
                visible: !editor.tv
                width: section.width
                height: rowColumn.height
                readonly property bool reorderable: editor.groups.searchText.length === 0
                Column {
                    id: rowColumn
                    width: parent.width
                    spacing: 6
                    Repeater {
                        model: editor.tv ? [] : section.rows
                        delegate: Item {
                            id: slot
                            required property var modelData
                            required property int index
                            width: rowColumn.width
                            height: row.height
                            z: handleDrag.active ? 2 : 0
                            SettingsSwitchRow {
                                id: row
                                objectName: "live-groups:" + slot.modelData.key
                                x: rowsBox.reorderable ? 36 : 0
                                y: handleDrag.active ? handleDrag.moved : 0
                                width: slot.width - x
                                title: slot.modelData.label
                                subtitle: slot.modelData.count
                                value: slot.modelData.visible
                                onToggled: editor.groups.toggle(section.sourceIndex, slot.modelData.key)
                                // Alt with up or down moves the group; not while a search narrows the list.
                                Keys.onPressed: function(event) {
                                    if (!rowsBox.reorderable || !(event.modifiers & Qt.AltModifier))
                                        return
                                    if (event.key === Qt.Key_Up && slot.index > 0) {
                                        editor.groups.moveGroup(section.sourceIndex, slot.index, slot.index - 1)
                                        event.accepted = true
                                    } else if (event.key === Qt.Key_Down && slot.index < section.rows.length - 1) {
                                        editor.groups.moveGroup(section.sourceIndex, slot.index, slot.index + 2)
                                        event.accepted = true
                                    }
                                }
                            }
                            // The drag handle at the row's start: dropped rows land in the gap under the pointer.
                            Item {
                                objectName: "live-groups:handle:" + slot.modelData.key
                                visible: rowsBox.reorderable
                                width: 32
                                height: row.height
                                y: handleDrag.moved
                                Column {
                                    anchors.centerIn: parent
                                    spacing: 3
                                    Repeater {
                                        model: 3
                                        delegate: Rectangle { width: 16; height: 2; radius: 1; color: Theme.white40 }
                                    }
                                }
                                MouseArea {
                                    id: handleDrag
                                    anchors.fill: parent
                                    // The list does not scroll away under a row being dragged.
                                    preventStealing: true
                                    cursorShape: Qt.SizeVerCursor
                                    property real startY: 0
                                    property real moved: 0
                                    readonly property bool active: pressed
                                    onPressed: function(mouse) {
                                        startY = mapToItem(null, mouse.x, mouse.y).y
                                        moved = 0
                                    }
                                    onPositionChanged: function(mouse) {
                                        moved = mapToItem(null, mouse.x, mouse.y).y - startY
                                    }
                                    onReleased: {
                                        const step = slot.height + rowColumn.spacing
                                        const to = Math.max(0, Math.min(section.rows.length - 1,
                                                            slot.index + Math.round(moved / step)))
                                        moved = 0
                                        if (to > slot.index)
                                            editor.groups.moveGroup(section.sourceIndex, slot.index, to + 1)
                                        else if (to < slot.index)
                                            editor.groups.moveGroup(section.sourceIndex, slot.index, to)
                                    }
                                    onCanceled: moved = 0
                                }
                            }
                        }
                    }
                }
            }
            // Between two sources on TV, a thin divider.
            Rectangle {
                visible: editor.tv && section.index < editor.groups.sources.length - 1
                width: section.width
                height: 1
                color: Theme.white10
            }
        }
    }

    Rectangle {
        id: confirm
        objectName: "live-groups:confirm"
        property int sourceIndex: -1
        function ask(index) { sourceIndex = index; visible = true }
        anchors.fill: parent
        visible: false
        color: Qt.rgba(0, 0, 0, 0.78)
        z: 5
        ConfirmDialogContent {
            anchors.centerIn: parent
            width: Math.min(parent.width - 40, implicitWidth)
            title: L10n.text("Hide every group?", "Masquer tous les groupes ?")
            message: editor.groups.hideAllQuestion(confirm.sourceIndex)
            DialogActions {
                width: parent.width
                confirmLabel: L10n.text("Hide all", "Tout masquer")
                cancelLabel: L10n.text("Cancel", "Annuler")
                confirmKey: "live-groups:hide-all-confirm"
                cancelKey: "live-groups:hide-all-cancel"
                tone: "destructive"
                onConfirmed: { editor.groups.hideAll(confirm.sourceIndex); confirm.visible = false }
                onCancelled: confirm.visible = false
            }
        }
    }
}
