// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

pragma ComponentBehavior: Bound
import QtQuick
import Ostrel.Core
import Ostrel.Design
import Ostrel.Design.Focus
import Ostrel.Settings
import Ostrel.Sources

// One source ("/settings/sources/<id>", or beside the list on desktop): its sync state,
// banners, what it holds, its connection values, its switches and its actions.
Item {
    id: page
    objectName: "route:settings-source"

    // The screen's arguments from the route (location, path and query values, extra value).
    property var route: ({})
    // Shown inside the sources list, which closes it and opens the edit page itself.
    property bool embedded: false
    signal closed()
    signal editRequested()

    readonly property real sidePadding: Theme.tv ? 30 : Theme.surface === "desktop" ? 24 : 16

    function leave() {
        if (page.embedded)
            page.closed()
        else if (page.route.navigator)
            page.route.navigator.goToLocation("/settings/sources")
    }

    readonly property SourceDetailState detail: SourceDetailState {
        sourceId: page.route.id || ""
        onDeleted: page.leave()
        // On TV the rows may come after the page's first focus pass: the enable row takes the
        // focus then, unless a control of the page already holds it.
        onChanged: {
            if (Theme.tv && phase === "data" && !page.rowsFocused) {
                page.rowsFocused = true
                firstRowFocus.start()
            }
        }
    }
    property bool rowsFocused: false
    Timer {
        id: firstRowFocus
        interval: 0
        onTriggered: page.focusFirstRow()
    }

    function focusFirstRow() {
        for (let at = page.Window.activeFocusItem; at; at = at.parent) {
            if (at === frame)
                return
        }
        enabledRow.forceActiveFocus()
    }

    component Banner: Rectangle {
        id: banner
        property string icon
        property color tint: Theme.white70
        property string title
        property string message
        width: parent ? parent.width : 0
        height: bannerTexts.implicitHeight + 28
        radius: 12
        color: Qt.rgba(tint.r, tint.g, tint.b, 0.12)
        border.width: 1
        border.color: Qt.rgba(tint.r, tint.g, tint.b, 0.3)
        Icon {
            x: 14
            y: 14
            width: 20
            height: 20
            name: banner.icon
            color: banner.tint
        }
        Column {
            id: bannerTexts
            x: 46
            y: 14
            width: banner.width - 60
            spacing: 4
            Text {
                textFormat: Text.PlainText
                visible: banner.title.length > 0
                width: parent.width
                text: banner.title
                font: Theme.label1.font
                color: banner.tint
                wrapMode: Text.Wrap
            }
            Text {
                textFormat: Text.PlainText
                visible: banner.message.length > 0
                width: parent.width
                text: banner.message
                font: Theme.body2.font
                color: banner.title.length > 0 ? Theme.textPrimary : banner.tint
                wrapMode: Text.Wrap
            }
        }
    }

    Flickable {
        id: scroller
        anchors.fill: parent
        // Under the confirmation the rows take no pointer: a tap on the dialog stays there.
        enabled: !confirm.open
        contentHeight: frame.height + 48
        clip: true

        SettingsSubpage {
            id: frame
            objectName: "source-detail:header"
            x: page.sidePadding
            y: Theme.tv ? 24 : 12
            width: Math.min(page.width - 2 * page.sidePadding, 760)
            title: page.detail.phase === "data" ? page.detail.name : L10n.text("Sources", "Sources")
            titleKey: "source-detail:title"
            backLabel: L10n.text("Sources", "Sources")
            backKey: "source-detail:back-link"
            navigator: page.route.navigator || null
            // Embedded beside the list, back closes the page instead.
            handlesBack: page.embedded
            onBack: page.closed()

            // Loading, failure and a missing source show under the frame's back control and title.
            Item {
                id: statusArea
                visible: page.detail.phase !== "data"
                width: frame.width
                height: Math.max(320, scroller.height - frame.y - 140)

                LoadingView {
                    anchors.fill: parent
                    visible: page.detail.phase === "loading"
                }

                StatePanel {
                    objectName: "source-detail:error"
                    anchors.fill: parent
                    visible: page.detail.phase === "error"
                    tone: "error"
                    icon: "icon.error"
                    title: L10n.text("Source not found", "Source introuvable")
                    message: page.detail.errorText
                    primaryAction: ({
                        label: L10n.text("Retry", "Réessayer"),
                        icon: "icon.refresh",
                        key: "source-detail:retry",
                        handler: function() { page.detail.retry() }
                    })
                }

                StatePanel {
                    objectName: "source-detail:missing"
                    anchors.fill: parent
                    visible: page.detail.phase === "missing"
                    tone: "warning"
                    icon: "icon.warning"
                    title: L10n.text("Source not found", "Source introuvable")
                    message: L10n.text("This source no longer exists in local storage.",
                                       "Cette source n’existe plus dans le stockage local.")
                    primaryAction: ({
                        label: L10n.text("Sources", "Sources"),
                        icon: "icon.back",
                        key: "source-detail:back",
                        handler: function() { page.leave() }
                    })
                }
            }

            Column {
                id: column
                visible: page.detail.phase === "data"
                width: frame.width
                spacing: 16


                Row {
                    objectName: page.detail.statusNoteKey.length > 0 ? page.detail.statusNoteKey : "source-detail:status"
                    visible: page.detail.statusNote.length > 0
                    width: parent.width
                    spacing: 10
                    Icon {
                        width: 18
                        height: 18
                        name: "icon.sync"
                        color: Theme.white70
                    }
                    Text {
                        textFormat: Text.PlainText
                        width: parent.width - 28
                        text: page.detail.statusNote
                        font: Theme.body2.font
                        color: Theme.white70
                        wrapMode: Text.Wrap
                    }
                }

                Banner {
                    objectName: "source-detail:disabled"
                    visible: page.detail.phase === "data" && !page.detail.active
                    icon: "icon.warning"
                    tint: Theme.amber
                    message: L10n.text("This source is disabled and not being used.",
                                       "Cette source est désactivée et n'est pas utilisée.")
                }

                Banner {
                    objectName: "source-detail:error-banner"
                    visible: page.detail.showErrorBanner
                    icon: "icon.error"
                    tint: Theme.errorRed
                    title: page.detail.errorTitle
                    message: page.detail.errorLines
                }

                Banner {
                    objectName: "source-detail:empty"
                    visible: page.detail.empty
                    icon: "icon.warning"
                    tint: Theme.amber
                    title: L10n.text("Nothing to play", "Aucun contenu")
                    message: L10n.text("This source has nothing to play. Check its address, then sync it again.",
                                       "Cette source ne contient rien à lire. Vérifie son adresse, puis relance la synchronisation.")
                }

                Row {
                    objectName: "source-detail:counts"
                    visible: page.detail.counts.length > 0
                    width: parent.width
                    spacing: 8
                    Repeater {
                        model: page.detail.counts
                        delegate: ContentCountChip {
                            required property var modelData
                            objectName: "source-count:" + modelData.label
                            width: (column.width - 8 * (page.detail.counts.length - 1)) / page.detail.counts.length
                            label: modelData.label
                            icon: modelData.icon
                            count: modelData.count
                            countText: modelData.countText
                        }
                    }
                }

                Column {
                    width: parent.width
                    spacing: 4
                    SectionHeader { width: parent.width; title: "Configuration" }
                    Repeater {
                        model: page.detail.configRows
                        delegate: Item {
                            id: configRow
                            required property var modelData
                            width: column.width
                            height: configTexts.implicitHeight + 20
                            Icon {
                                x: 16
                                anchors.verticalCenter: parent.verticalCenter
                                width: 20
                                height: 20
                                name: configRow.modelData.icon
                                color: Theme.white70
                            }
                            Column {
                                id: configTexts
                                x: 48
                                width: parent.width - 64
                                anchors.verticalCenter: parent.verticalCenter
                                spacing: 2
                                Text {
                                    textFormat: Text.PlainText
                                    text: configRow.modelData.label
                                    font: Theme.body3.font
                                    color: Theme.white70
                                }
                                Text {
                                    textFormat: Text.PlainText
                                    objectName: "source-config:" + configRow.modelData.label
                                    width: parent.width
                                    text: configRow.modelData.value
                                    font: Theme.body1.font
                                    color: Theme.textPrimary
                                    wrapMode: Text.WrapAnywhere
                                    maximumLineCount: 4
                                    elide: Text.ElideRight
                                }
                            }
                            Rectangle {
                                x: 16
                                width: parent.width - 16
                                anchors.bottom: parent.bottom
                                height: 1
                                color: Theme.white08
                            }
                        }
                    }
                    SettingsSwitchRow {
                        id: enabledRow
                        objectName: "source-detail:enabled"
                        width: parent.width
                        focusId: "source-detail:enabled"
                        autofocusRow: Theme.tv
                        title: L10n.text("Source enabled", "Source active")
                        subtitle: page.detail.active
                            ? L10n.text("Ostrel uses it for Live, search and the TV guide.",
                                        "Ostrel s'en sert pour le Live, la recherche et le guide TV.")
                            : L10n.text("Kept, but Ostrel leaves it alone while it is turned off.",
                                        "Gardée, mais Ostrel ne s'en sert plus tant qu'elle est désactivée.")
                        value: page.detail.active
                        divider: true
                        onToggled: (value) => page.detail.setActive(value)
                    }
                    SettingsSwitchRow {
                        objectName: "source-detail:single-device"
                        width: parent.width
                        focusId: "source-detail:single-device"
                        title: L10n.text("Single-device source", "Source mono-écran")
                        subtitle: L10n.text("Blocks simultaneous playback on multiple devices for this source.",
                                            "Bloque la lecture simultanée sur plusieurs appareils pour cette source.")
                        value: page.detail.singleDevice
                        onToggled: (value) => page.detail.setSingleDevice(value)
                    }
                }

                Column {
                    width: parent.width
                    spacing: 4
                    bottomPadding: 32
                    SectionHeader { width: parent.width; title: "Actions" }
                    SettingsActionRow {
                        objectName: "source-detail:sync"
                        visible: page.detail.syncShown
                        width: parent.width
                        focusId: "source-detail:sync"
                        icon: "icon.sync"
                        title: L10n.text("Sync catalog", "Synchroniser le catalogue")
                        actionable: page.detail.canSync
                        divider: true
                        onTriggered: page.detail.syncCatalog()
                    }
                    SettingsActionRow {
                        objectName: "source-detail:refresh-epg"
                        visible: page.detail.guideRefreshShown
                        width: parent.width
                        focusId: "source-detail:refresh-epg"
                        icon: "icon.refresh"
                        title: L10n.text("Refresh EPG", "Actualiser l'EPG")
                        actionable: page.detail.active
                        divider: true
                        onTriggered: page.detail.refreshGuide()
                    }
                    SettingsActionRow {
                        objectName: "source-detail:edit"
                        width: parent.width
                        focusId: "source-detail:edit"
                        icon: "icon.edit"
                        title: L10n.text("Edit", "Modifier")
                        divider: true
                        onTriggered: {
                            if (page.embedded)
                                page.editRequested()
                            else if (page.route.navigator)
                                page.route.navigator.push("/settings/sources/" + page.detail.sourceId + "/edit")
                        }
                    }
                    SettingsActionRow {
                        id: deleteRow
                        objectName: "source-detail:delete"
                        width: parent.width
                        focusId: "source-detail:delete"
                        icon: "icon.delete"
                        destructive: true
                        title: L10n.text("Delete", "Supprimer")
                        onTriggered: confirm.open = true
                    }
                }
            }
        }
    }

    // The delete confirmation, over the page; built while open so that its safe choice takes
    // the focus, and held by the TV surface's root on TV.
    Item {
        id: confirm
        property bool open: false
        anchors.fill: parent
        visible: open
        z: 10

        function close() {
            confirm.open = false
            deleteRow.forceActiveFocus()
        }

        PhoneModalLift {
            modal: confirm
            keys: confirmKeys
            shown: confirm.open
        }

        Rectangle {
            anchors.fill: parent
            color: Theme.scrim
            TapHandler { onTapped: confirm.close() }
        }
        TvOverlayScope {
            id: confirmKeys
            anchors.fill: parent
            focus: confirm.open
            Item {
                id: confirmBox
                anchors.fill: parent
                Component.onCompleted: {
                    const root = SurfaceHelpers.wrapForTvSurface(page, confirmBox)
                    if (root !== confirmBox)
                        root.objectName = "source-detail:confirm-tv-root"
                }
                Repeater {
                    model: confirm.open ? 1 : 0
                    delegate: ConfirmDialogContent {
                        objectName: "source-detail:confirm"
                        anchors.centerIn: parent
                        width: Math.min(implicitWidth, parent.width - 32)
                        title: L10n.text("Delete this source?", "Supprimer cette source ?")
                        message: L10n.text("The source " + page.detail.name + " and its indexed data will be permanently deleted.",
                                           "La source " + page.detail.name + " et ses données indexées seront supprimées définitivement.")
                        DialogActions {
                            tone: "destructive"
                            confirmLabel: L10n.text("Delete", "Supprimer")
                            cancelLabel: L10n.text("Cancel", "Annuler")
                            confirmKey: "source-detail:confirm-delete"
                            cancelKey: "source-detail:cancel-delete"
                            onCancelled: confirm.close()
                            onConfirmed: {
                                confirm.open = false
                                page.detail.deleteSource()
                            }
                        }
                    }
                }
            }
        }
    }
}
