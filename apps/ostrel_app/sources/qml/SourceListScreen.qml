// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import Ostrel.Core
import Ostrel.Design
import Ostrel.Design.Focus
import Ostrel.Sources

// qmllint disable unqualified
// "Sources" ("/settings/sources"): the configured sources in their order, each with its
// address and status; on desktop a source opens in place of the list.
Item {
    id: page
    objectName: "route:settings-sources"

    // The screen's arguments from the route (location, path and query values, extra value).
    property var route: ({})
    property string selectedSourceId: ""
    property string refocusId: ""
    property bool movedOnTv: false
    readonly property bool desktop: Theme.surface === "desktop"
    readonly property bool tv: Theme.tv
    readonly property real sidePadding: tv ? 30 : desktop ? 24 : 16

    function go(location) {
        if (page.route.navigator)
            page.route.navigator.push(location)
    }
    // On desktop the add, import and edit flows open as dialogs over the page; elsewhere they
    // are pages of their own.
    function add() {
        if (!page.desktop) {
            page.go("/settings/sources/add")
            return
        }
        // A healthy new source leaves the list showing; any other opens beside it.
        dialogs.openAdd(function (sourceId) {
            page.selectedSourceId = sourceId === null ? "" : sourceId
        })
    }
    function importAddons() {
        if (!page.desktop) {
            page.go("/settings/sources/import/stremio")
            return
        }
        dialogs.openImport(function () {
            page.sources.retry()
            page.selectedSourceId = ""
        })
    }
    function edit(id) {
        dialogs.openEdit(id, function (sourceId) {
            page.selectedSourceId = sourceId === null ? id : sourceId
        })
    }

    function openSource(id) {
        if (page.desktop)
            page.selectedSourceId = id
        else
            page.go("/settings/sources/" + id)
    }

    // A source that is gone (deleted on its own page or elsewhere) closes its pane.
    readonly property SourceListState sources: SourceListState {
        listShown: page.visible && !detail.active
        onChanged: {
            if (page.selectedSourceId.length === 0 || phase !== "data")
                return
            for (let i = 0; i < rows.length; ++i) {
                if (rows[i].id === page.selectedSourceId)
                    return
            }
            page.selectedSourceId = ""
        }
    }

    Loader {
        id: detail
        anchors.fill: parent
        active: page.desktop && page.selectedSourceId.length > 0
        // Under an open dialog the page takes no pointer: a tap on the card stays there.
        enabled: !dialogs.opened
        sourceComponent: SourceDetailScreen {
            route: ({ id: page.selectedSourceId, navigator: page.route.navigator })
            embedded: true
            onClosed: page.selectedSourceId = ""
            onEditRequested: page.edit(page.selectedSourceId)
        }
    }

    Flickable {
        id: scroller
        anchors.fill: parent
        visible: !detail.active
        enabled: !dialogs.opened
        contentHeight: column.height + 48
        clip: true

        Column {
            id: column
            x: page.sidePadding
            y: page.tv ? 32 : 24
            width: Math.min(page.width - 2 * page.sidePadding, 760)
            spacing: 4

            Item {
                width: parent.width
                height: headings.height

                Column {
                    id: headings
                    width: parent.width - headerButtons.width - 12
                    spacing: 4
                    Text {
                        textFormat: Text.PlainText
                        text: L10n.text("Settings", "Réglages")
                        font: Theme.label2.font
                        color: Theme.white70
                    }
                    Text {
                        textFormat: Text.PlainText
                        objectName: "sources:title"
                        text: L10n.text("Sources", "Sources")
                        font: Theme.headline2.font
                        color: Theme.textPrimary
                    }
                    Text {
                        textFormat: Text.PlainText
                        width: parent.width
                        text: L10n.text("Manage your sources and their statuses.", "Gérer tes sources et leurs états.")
                        font: Theme.body2.font
                        color: Theme.white70
                        wrapMode: Text.Wrap
                    }
                }
                Row {
                    id: headerButtons
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 8
                    visible: page.desktop && page.sources.phase === "data" && page.sources.rows.length > 0
                    DesignButton {
                        objectName: "sources:import"
                        kind: "outlined"
                        icon: "icon.external"
                        text: L10n.text("Import from Stremio", "Importer depuis Stremio")
                        horizontalPadding: 12
                        verticalPadding: 8
                        onClicked: page.importAddons()
                    }
                    DesignButton {
                        objectName: "sources:add"
                        icon: "icon.add"
                        text: L10n.text("Add source", "Ajouter une source")
                        horizontalPadding: 12
                        verticalPadding: 8
                        onClicked: page.add()
                    }
                }
            }

            Item { width: 1; height: 16 }

            LoadingView {
                visible: page.sources.phase === "loading"
                width: parent.width
                height: visible ? 240 : 0
            }

            StatePanel {
                objectName: "sources:error"
                visible: page.sources.phase === "error"
                width: parent.width
                height: visible ? implicitHeight : 0
                heightBounded: false
                density: "section"
                tone: "error"
                icon: "icon.error"
                title: L10n.text("Sources unavailable", "Sources indisponibles")
                message: page.sources.errorText
                primaryAction: ({
                    label: L10n.text("Retry", "Réessayer"),
                    icon: "icon.refresh",
                    key: "sources:retry",
                    handler: function() { page.sources.retry() }
                })
            }

            // No source yet: buttons on desktop, rows elsewhere.
            Column {
                objectName: "sources:empty"
                visible: page.sources.phase === "data" && page.sources.rows.length === 0
                width: parent.width
                spacing: 16
                Text {
                    textFormat: Text.PlainText
                    text: L10n.text("No source yet", "Aucune source pour l’instant")
                    font.family: Theme.body1.font.family
                    font.pixelSize: Theme.body1.font.pixelSize
                    font.weight: 500
                    color: Theme.white70
                }
                Flow {
                    visible: page.desktop
                    width: parent.width
                    spacing: 8
                    DesignButton {
                        objectName: "sources:empty-add"
                        icon: "icon.add"
                        text: L10n.text("Add source", "Ajouter une source")
                        horizontalPadding: 12
                        verticalPadding: 8
                        onClicked: page.add()
                    }
                    DesignButton {
                        objectName: "sources:empty-import"
                        kind: "outlined"
                        icon: "icon.external"
                        text: L10n.text("Import from Stremio", "Importer depuis Stremio")
                        horizontalPadding: 12
                        verticalPadding: 8
                        onClicked: page.importAddons()
                    }
                }
                Column {
                    visible: !page.desktop
                    width: parent.width
                    SettingsSectionTile {
                        width: parent.width
                        objectName: "sources:empty-add-row"
                        focusId: "sources:empty-add"
                        isEntryPoint: true
                        entryPriority: 100
                        autofocus: page.tv
                        title: L10n.text("Add source", "Ajouter une source")
                        trailing: Component { Icon { width: 20; height: 20; name: "icon.chevron-right"; color: Theme.white40 } }
                        onActivated: page.go("/settings/sources/add")
                    }
                    SettingsSectionTile {
                        width: parent.width
                        objectName: "sources:empty-import-row"
                        isLast: true
                        focusId: "sources:empty-import"
                        title: L10n.text("Import from Stremio", "Importer depuis Stremio")
                        trailing: Component { Icon { width: 20; height: 20; name: "icon.chevron-right"; color: Theme.white40 } }
                        onActivated: page.go("/settings/sources/import/stremio")
                    }
                }
            }

            // The rows; a drag moves the row under the pointer at once and stores the order on release.
            Item {
                id: list
                objectName: "sources:list"
                visible: page.sources.phase === "data" && page.sources.rows.length > 0
                width: parent.width
                height: visible ? rowsColumn.height : 0
                property int dragFrom: -1
                property real dragOffset: 0
                property int dropFrom: -1
                property int dropTo: -1

                property int moveIndex: -1
                property int moveDelta: 0

                // Both rebuild the rows, so they run once the handler that asked has returned.
                Timer {
                    id: moveLater
                    interval: 0
                    onTriggered: page.sources.move(list.moveIndex, list.moveDelta)
                }
                Timer {
                    id: dropLater
                    interval: 0
                    onTriggered: page.sources.drop(list.dropFrom, list.dropTo)
                }
                readonly property real rowHeight: rowsColumn.children.length > 1 ? rowsColumn.children[0].height : 60

                Column {
                    id: rowsColumn
                    width: parent.width

                    Repeater {
                        model: page.sources.rows
                        delegate: Item {
                            id: rowItem
                            required property var modelData
                            required property int index
                            readonly property bool dragged: list.dragFrom === index
                            width: rowsColumn.width
                            height: row.height
                            z: dragged ? 2 : 0

                            SettingsSectionTile {
                                id: row
                                objectName: "source-row:" + rowItem.modelData.id
                                width: page.tv ? parent.width - moveButtons.width - 8 : parent.width
                                y: rowItem.dragged ? list.dragOffset : 0
                                focusId: "sources:row:" + rowItem.modelData.id
                                // Once a row has moved the focus follows it instead.
                                autofocus: page.tv && rowItem.index === 0 && !page.movedOnTv
                                title: rowItem.modelData.name
                                subtitle: page.tv ? rowItem.modelData.tvSubtitle : rowItem.modelData.subtitle
                                isLast: rowItem.index === page.sources.rows.length - 1
                                leading: page.tv ? null : kindIcon
                                trailing: page.tv ? tvMark : switchAndHandle
                                onActivated: {
                                    if (page.tv)
                                        page.go("/settings/sources/" + rowItem.modelData.id)
                                    else
                                        page.openSource(rowItem.modelData.id)
                                }

                                // The dragged row rises on a transparent surface (elevation 4).
                                property real elevation: rowItem.dragged ? 4 : 0
                                Behavior on elevation {
                                    NumberAnimation { duration: Motion.motionDuration(200) }
                                }
                                SoftShadow {
                                    objectName: "source-drag-shadow:" + rowItem.modelData.id
                                    z: -2
                                    anchors.fill: parent
                                    visible: row.elevation > 0
                                    radius: 8
                                    blur: row.elevation * 3
                                    offsetY: row.elevation / 2
                                    color: Qt.rgba(0, 0, 0, 0.1 * row.elevation)
                                }
                                // The rows below do not make room, so the raised row hides them.
                                Rectangle {
                                    z: -1
                                    anchors.fill: parent
                                    visible: row.elevation > 0
                                    radius: 8
                                    color: Theme.panelBackground
                                    opacity: row.elevation / 4
                                }

                                Component {
                                    id: kindIcon
                                    Icon {
                                        width: 36
                                        height: 36
                                        name: rowItem.modelData.kind === "m3u" ? "icon.live"
                                            : rowItem.modelData.kind === "stremio" ? "icon.external" : "icon.source"
                                        color: Theme.white70
                                    }
                                }
                                Component {
                                    id: switchAndHandle
                                    Row {
                                        spacing: 4
                                        DesignSwitch {
                                            objectName: "source-switch:" + rowItem.modelData.id
                                            anchors.verticalCenter: parent.verticalCenter
                                            adaptive: Theme.surface === "mobile"
                                            checked: rowItem.modelData.active
                                            TapHandler {
                                                onTapped: page.sources.setActive(rowItem.modelData.id, !rowItem.modelData.active)
                                            }
                                        }
                                        Item {
                                            objectName: "source-handle:" + rowItem.modelData.id
                                            width: 28
                                            height: 36
                                            Icon {
                                                x: 4
                                                anchors.verticalCenter: parent.verticalCenter
                                                width: 20
                                                height: 20
                                                name: "icon.chevron-down"
                                                color: Theme.white40
                                            }
                                            DragHandler {
                                                target: null
                                                yAxis.enabled: true
                                                xAxis.enabled: false
                                                onActiveChanged: {
                                                    if (active) {
                                                        list.dragFrom = rowItem.index
                                                        list.dragOffset = 0
                                                    } else if (list.dragFrom >= 0) {
                                                        const from = list.dragFrom
                                                        const steps = Math.round(list.dragOffset / row.height)
                                                        const place = Math.max(0, Math.min(page.sources.rows.length - 1, from + steps))
                                                        list.dragFrom = -1
                                                        list.dragOffset = 0
                                                        // Dropped below its place: the target counts the row itself.
                                                        // The rows are rebuilt in the new order
                                                        // once this handler has returned.
                                                        list.dropFrom = from
                                                        list.dropTo = place > from ? place + 1 : place
                                                        dropLater.start()
                                                    }
                                                }
                                                onTranslationChanged: if (active) list.dragOffset = translation.y
                                            }
                                        }
                                    }
                                }
                                Component {
                                    id: tvMark
                                    Row {
                                        spacing: 4
                                        Icon {
                                            anchors.verticalCenter: parent.verticalCenter
                                            width: 20
                                            height: 20
                                            name: rowItem.modelData.active ? "icon.check" : "icon.close"
                                            color: rowItem.modelData.active ? "#D90416" : Theme.white70
                                        }
                                    }
                                }
                            }

                            // On TV the row's move buttons stand after it.
                            Row {
                                id: moveButtons
                                visible: page.tv
                                anchors.right: parent.right
                                anchors.verticalCenter: parent.verticalCenter
                                spacing: 4
                                Repeater {
                                    model: [-1, 1]
                                    delegate: FocusableTile {
                                        id: moveButton
                                        required property int modelData
                                        readonly property bool usable: modelData < 0 ? rowItem.index > 0
                                                                                    : rowItem.index < page.sources.rows.length - 1
                                        objectName: "source-move:" + rowItem.modelData.id + (modelData < 0 ? ":up" : ":down")
                                        focusId: "sources:move:" + rowItem.modelData.id + (modelData < 0 ? ":up" : ":down")
                                        padding: 8
                                        radius: 8
                                        onActivated: {
                                            if (!usable)
                                                return
                                            // The rows are built again in the new order: the
                                            // focus goes back to this button on the moved row.
                                            page.refocusId = focusId
                                            page.movedOnTv = true
                                            list.moveIndex = rowItem.index
                                            list.moveDelta = modelData
                                            moveLater.start()
                                        }
                                        Component.onCompleted: {
                                            if (focusId === page.refocusId) {
                                                page.refocusId = ""
                                                Qt.callLater(moveButton.forceActiveFocus)
                                            }
                                        }
                                        Icon {
                                            width: 20
                                            height: 20
                                            name: moveButton.modelData < 0 ? "icon.chevron-up" : "icon.chevron-down"
                                            color: moveButton.usable ? "#F5F5F5" : Theme.white40
                                        }
                                    }
                                }
                            }
                        }
                    }
                }
            }

            // Mobile and TV: the two actions as tiles under the list.
            Row {
                visible: !page.desktop && page.sources.phase === "data" && page.sources.rows.length > 0
                topPadding: 16
                spacing: 12
                width: parent.width
                Repeater {
                    model: [
                        { key: "sources:tile-add", icon: "icon.add", primary: true,
                          label: L10n.text("Add source", "Ajouter une source"), location: "/settings/sources/add" },
                        { key: "sources:tile-import", icon: "icon.external", primary: false,
                          label: L10n.text("Import from Stremio", "Importer depuis Stremio"),
                          location: "/settings/sources/import/stremio" }
                    ]
                    delegate: FocusableTile {
                        id: actionTile
                        required property var modelData
                        objectName: modelData.key
                        focusId: modelData.key
                        width: (column.width - 12) / 2
                        height: 72
                        radius: 14
                        onActivated: page.go(modelData.location)
                        Rectangle {
                            width: parent.width
                            height: 72
                            radius: 14
                            color: actionTile.modelData.primary ? Theme.brandRed : Theme.white10
                            Row {
                                anchors.centerIn: parent
                                spacing: 10
                                Icon { id: tileIcon; anchors.verticalCenter: parent.verticalCenter; width: 22; height: 22; name: actionTile.modelData.icon; color: Theme.textPrimary }
                                // A long label (French on a phone) wraps inside the half-width tile.
                                Text {
                                    objectName: actionTile.modelData.key + ":label"
                                    anchors.verticalCenter: parent.verticalCenter
                                    width: Math.min(implicitWidth, actionTile.width - tileIcon.width - 10 - 24)
                                    textFormat: Text.PlainText
                                    text: actionTile.modelData.label
                                    font: Theme.label1.font
                                    color: Theme.textPrimary
                                    wrapMode: Text.Wrap
                                    maximumLineCount: 2
                                    elide: Text.ElideRight
                                }
                            }
                        }
                    }
                }
            }
        }
    }

    SourceDialogs {
        id: dialogs
        objectName: "sources:dialogs"
    }
}
