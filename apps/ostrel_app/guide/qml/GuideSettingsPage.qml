// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import Ostrel.Core
import Ostrel.Design
import Ostrel.Design.Focus
import Ostrel.Guide
import Ostrel.Settings

// qmllint disable unqualified

// "/settings/guide": the channel coverage, the guides in their order, adding a guide and
// syncing them all.
SettingsPage {
    id: guideSettingsPage
    objectName: "route:settings-guide"

    readonly property GuideSettingsState guides: GuideSettingsState {}

    title: L10n.text("TV guide", "Guide TV")
    subtitle: L10n.text("Choose where programme information comes from.", "Choisis d’où viennent les informations de programme.")

    TvPageIntro { visible: guideSettingsPage.tv; width: parent.width; text: guideSettingsPage.subtitle }

    CoverageCard {
        id: coverageCard
        width: parent.width
        guides: guideSettingsPage.guides
    }

    // The guides as drawn: a list model keyed by guide, so a reading of the list (after every
    // change, fetch and count) moves and updates the rows in place and the focused one keeps
    // the focus.
    ListModel { id: rowModel }
    property var rowsById: ({})
    readonly property var guideList: guideSettingsPage.guides.rows
    onGuideListChanged: guideSettingsPage.applyRows(guideSettingsPage.guideList)
    Component.onCompleted: guideSettingsPage.applyRows(guideSettingsPage.guideList)
    function applyRows(list) {
        const byId = {}
        const keys = []
        for (const row of list) {
            byId[row.id] = row
            keys.push(row.id)
        }
        guideSettingsPage.rowsById = byId
        for (let i = rowModel.count - 1; i >= 0; --i) {
            if (keys.indexOf(rowModel.get(i).key) < 0)
                rowModel.remove(i)
        }
        for (let i = 0; i < keys.length; ++i) {
            let at = -1
            for (let j = i; j < rowModel.count; ++j) {
                if (rowModel.get(j).key === keys[i]) {
                    at = j
                    break
                }
            }
            if (at < 0)
                rowModel.insert(i, { key: keys[i] })
            else if (at !== i)
                rowModel.move(at, i, 1)
        }
        if (guideRows.refocus)
            Qt.callLater(guideSettingsPage.refocusRow)
    }
    // A button that the change disabled ("Move up" on the row now first) drops the focus: it
    // goes to the same row's switch. Focus taken elsewhere ends it.
    function refocusRow() {
        const wanted = guideRows.refocus
        if (!wanted || !guideSettingsPage.tv)
            return
        let index = -1
        for (let i = 0; i < rowModel.count; ++i) {
            if (rowModel.get(i).key === wanted.id)
                index = i
        }
        const item = index >= 0 ? guideRows.itemAt(index) : null
        if (!item) {
            guideRows.refocus = null
            return
        }
        const focus = guideSettingsPage.Window.activeFocusItem
        for (let up = focus; up; up = up.parent) {
            if (up === item)
                return
        }
        if (focus && focus.focusId !== undefined && focus.focusId.length > 0) {
            guideRows.refocus = null
            return
        }
        item.focusOn(wanted.key)
    }

    SettingsGroup {
        visible: rowModel.count > 0
        width: parent.width
        padding: 4
        Repeater {
            // The row and button that ran the last change, kept while that row holds the focus.
            property var refocus: null
            id: guideRows
            model: rowModel
            delegate: GuideSettingsRow {
                id: guideRow
                required property string key
                required property int index
                width: parent.width
                row: guideSettingsPage.rowsById[guideRow.key] || ({})
                divider: guideRow.index < rowModel.count - 1
                onToggled: enabled => {
                    guideRows.refocus = { id: guideRow.key, key: "switch" }
                    guideSettingsPage.guides.setEnabled(guideRow.key, enabled)
                }
                onMoved: delta => {
                    guideRows.refocus = { id: guideRow.key, key: delta < 0 ? "up" : "down" }
                    guideSettingsPage.guides.move(guideRow.key, delta)
                }
                onRetried: guideSettingsPage.guides.retry(guideRow.key)
                onRemoved: guideSettingsPage.guides.remove(guideRow.key)
            }
        }
    }
    StatePanel {
        objectName: "guide:empty"
        visible: guideSettingsPage.guides.phase === "data" && rowModel.count === 0
        width: parent.width
        height: visible ? implicitHeight : 0
        heightBounded: false
        density: "section"
        tone: "invite"
        icon: "icon.guide"
        title: L10n.text("No guide", "Aucun guide")
        message: L10n.text("Add an XMLTV address to get programme information on your channels.",
                           "Ajoute une adresse XMLTV pour obtenir les programmes de tes chaînes.")
    }
    InlineNotice {
        width: parent.width
        padding: 4
        text: L10n.text("The guides complement each other. When two of them describe the same channel, the one higher in the list wins.",
                        "Les guides se complètent. Quand deux d’entre eux décrivent la même chaîne, celui le plus haut dans la liste l’emporte.")
    }
    Flow {
        width: parent.width
        spacing: 12
        DesignButton {
            objectName: "guide:add"
            focusId: "guide:add"
            // The page's primary action takes the first focus on TV.
            isEntryPoint: guideSettingsPage.tv
            icon: "icon.add"
            text: L10n.text("Add a guide", "Ajouter un guide")
            onClicked: addGuideDialog.present()
        }
        DesignButton {
            objectName: "guide:sync"
            focusId: "guide:sync"
            kind: "outlined"
            icon: "icon.sync"
            busy: guideSettingsPage.guides.syncing
            text: guideSettingsPage.guides.syncing ? L10n.text("Syncing EPG...", "Synchronisation EPG...")
                                      : L10n.text("Sync EPG now", "Synchroniser l’EPG")
            onClicked: if (!guideSettingsPage.guides.syncing) guideSettingsPage.guides.syncNow()
        }
    }

    AddGuideDialog {
        id: addGuideDialog
        parent: guideSettingsPage
        onAddRequested: (address, name) => {
            const refused = guideSettingsPage.guides.addGuide(address, name)
            if (refused.length > 0)
                addGuideDialog.refuse(refused)
            else
                addGuideDialog.open = false
        }
    }
}
