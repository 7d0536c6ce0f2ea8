// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import Ostrel.Core
import Ostrel.Design
import Ostrel.Design.Focus
import Ostrel.Settings

// qmllint disable unqualified

// The rules that rank a title's streams: the rules in use in their order (drag the handle to
// reorder, a value chooser where the criterion takes one, "Remove" while two or more are left),
// the criteria not in use to add, and "Reset to default" once a list is stored. Each edit hands
// the whole list to `rulesEdited`; the reset hands it null.
Column {
    id: editor

    property var rules: []
    property bool custom: false

    signal rulesEdited(var rules)

    readonly property var criteria: [
        { criterion: "language", label: L10n.text("Language", "Langue"),
          description: L10n.text("Prioritize streams matching your preferred language", "Prioriser les flux correspondant à ta langue préférée"),
          defaultLabel: L10n.text("App language", "Langue de l'app"),
          options: [{ value: "fr", label: "Français" }, { value: "en", label: "English" }, { value: "es", label: "Español" },
                    { value: "de", label: "Deutsch" }, { value: "it", label: "Italiano" }, { value: "pt", label: "Português" }] },
        { criterion: "quality", label: L10n.text("Video quality", "Qualité vidéo"),
          description: L10n.text("Prioritize streams by resolution (4K, 1080p, 720p…)", "Prioriser les flux par résolution (4K, 1080p, 720p…)"),
          defaultLabel: L10n.text("Best available", "Meilleure dispo"),
          options: [{ value: "4K", label: "4K" }, { value: "1080p", label: "1080p" }, { value: "720p", label: "720p" }, { value: "480p", label: "480p" }] },
        { criterion: "fileSize", label: L10n.text("File size", "Taille du fichier"),
          description: L10n.text("Prioritize streams by file size (mainly Stremio sources)", "Prioriser les flux par taille de fichier (principalement sources Stremio)"),
          defaultLabel: L10n.text("Largest first", "Plus gros d'abord"),
          options: [{ value: "small", label: L10n.text("Smallest first", "Plus petit d'abord") }] },
        { criterion: "sourcePriority", label: L10n.text("Source priority", "Priorité source"),
          description: L10n.text("Prioritize streams from your top-ranked sources (order set in Sources settings)", "Prioriser les flux de tes sources favorites (ordre défini dans les réglages Sources)"),
          options: [] },
        { criterion: "confidence", label: L10n.text("Match accuracy", "Précision du match"),
          description: L10n.text("Prioritize streams whose title closely matches the content you selected", "Prioriser les flux dont le titre correspond le mieux au contenu sélectionné"),
          options: [] }
    ]
    readonly property var unused: {
        const used = {}
        const rules = working.rules
        for (let i = 0; i < rules.length; ++i)
            used[rules[i].criterion] = true
        return editor.criteria.filter(c => !used[c.criterion])
    }

    function criterionOf(name) {
        for (let i = 0; i < editor.criteria.length; ++i) {
            if (editor.criteria[i].criterion === name)
                return editor.criteria[i]
        }
        return editor.criteria[0]
    }
    function handOn() { editor.rulesEdited(working.rules) }
    // Edits run here, not in a rule's row: the row goes with the list it changes.
    function dropRule(from, to) {
        const before = working.toJson()
        working.drop(from, to)
        if (working.toJson() !== before)
            editor.handOn()
    }
    function removeRule(index) {
        working.remove(index)
        editor.handOn()
    }
    function setRuleValue(index, value) {
        working.setValue(index, value === null ? "" : value)
        editor.handOn()
    }
    function addRule(criterion) {
        working.add({ criterion: criterion })
        editor.handOn()
    }

    spacing: 0

    SortingRulesEditor {
        id: working
        savedRules: editor.rules
    }

    InlineNotice {
        width: editor.width
        padding: 12
        text: L10n.text("Define the order of criteria used to rank streams. Drag to reorder priorities.",
                        "Définis l'ordre des critères pour classer les flux. Glisse pour réorganiser.")
    }

    Item {
        id: listArea
        objectName: "ranking:list"
        width: editor.width
        height: working.rules.length * listArea.rowHeight
        readonly property real rowHeight: 84

        Repeater {
            model: working.rules
            delegate: Item {
                id: ruleRow
                required property var modelData
                required property int index
                readonly property var info: editor.criterionOf(ruleRow.modelData.criterion)
                readonly property bool dragged: handleDrag.active
                objectName: "ranking:rule:" + ruleRow.modelData.criterion
                width: listArea.width
                height: listArea.rowHeight
                y: ruleRow.index * listArea.rowHeight + (ruleRow.dragged ? handleDrag.translation.y : 0)
                z: ruleRow.dragged ? 2 : 0

                Rectangle {
                    anchors.fill: parent
                    radius: ruleRow.dragged ? 12 : 0
                    color: ruleRow.dragged ? Theme.surfaceDeep : "transparent"
                }
                Column {
                    id: handleColumn
                    x: 12
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 2
                    Text {
                        textFormat: Text.PlainText
                        anchors.horizontalCenter: parent.horizontalCenter
                        text: String(ruleRow.index + 1)
                        font.family: Theme.label1.font.family
                        font.pixelSize: Theme.label1.font.pixelSize
                        font.weight: Font.Bold
                        color: Theme.textPrimary
                    }
                    Item {
                        objectName: "ranking:handle:" + ruleRow.modelData.criterion
                        width: 28
                        height: 28
                        Column {
                            anchors.centerIn: parent
                            spacing: 3
                            Repeater {
                                model: 3
                                Rectangle { width: 16; height: 2; radius: 1; color: Theme.white40 }
                            }
                        }
                        DragHandler {
                            id: handleDrag
                            target: null
                            xAxis.enabled: false
                            onActiveChanged: {
                                if (active)
                                    return
                                const place = Math.round((ruleRow.index * listArea.rowHeight + translation.y) / listArea.rowHeight)
                                const to = Math.max(0, Math.min(working.rules.length, place > ruleRow.index ? place + 1 : place))
                                Qt.callLater(editor.dropRule, ruleRow.index, to)
                            }
                        }
                        HoverHandler { cursorShape: Qt.OpenHandCursor }
                    }
                }
                Column {
                    x: handleColumn.x + handleColumn.width + 14
                    width: ruleRow.width - x - trailing.width - 20
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 2
                    Text {
                        textFormat: Text.PlainText
                        width: parent.width
                        elide: Text.ElideRight
                        text: ruleRow.info.label
                        font: Theme.body1.font
                        color: Theme.textPrimary
                    }
                    Text {
                        textFormat: Text.PlainText
                        width: parent.width
                        wrapMode: Text.Wrap
                        maximumLineCount: 2
                        elide: Text.ElideRight
                        text: ruleRow.info.description
                        font: Theme.body3.font
                        color: Theme.white70
                    }
                }
                Row {
                    id: trailing
                    anchors.right: parent.right
                    anchors.rightMargin: 8
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 6
                    SettingsOptionList {
                        objectName: "ranking:value:" + ruleRow.modelData.criterion
                        visible: ruleRow.info.options.length > 0
                        anchors.verticalCenter: parent.verticalCenter
                        width: 150
                        title: ruleRow.info.label
                        currentValue: ruleRow.modelData.value === undefined ? null : ruleRow.modelData.value
                        defaultLabel: ruleRow.info.defaultLabel || ""
                        options: ruleRow.info.options
                        onPicked: value => editor.setRuleValue(ruleRow.index, value)
                    }
                    FocusableRow {
                        objectName: "ranking:remove:" + ruleRow.modelData.criterion
                        focusId: objectName
                        visible: working.rules.length >= 2
                        anchors.verticalCenter: parent.verticalCenter
                        width: 36
                        height: 36
                        radius: 18
                        Accessible.name: L10n.text("Remove", "Retirer")
                        onActivated: editor.removeRule(ruleRow.index)
                        Icon { anchors.centerIn: parent; width: 18; height: 18; name: "icon.close"; color: Theme.white70 }
                    }
                }
                Rectangle {
                    visible: ruleRow.index < working.rules.length - 1 && !ruleRow.dragged
                    x: 16
                    width: parent.width - 16
                    anchors.bottom: parent.bottom
                    height: 1
                    color: Theme.white08
                }
            }
        }
    }

    Column {
        objectName: "ranking:unused"
        visible: editor.unused.length > 0
        width: editor.width
        Rectangle { width: editor.width; height: 1; color: Theme.white08 }
        Text {
            textFormat: Text.PlainText
            leftPadding: 16
            topPadding: 14
            bottomPadding: 6
            text: L10n.text("Criteria not in use", "Critères non utilisés")
            font: Theme.label2.font
            color: Theme.white70
        }
        Repeater {
            model: editor.unused
            delegate: SettingsActionRow {
                id: addRow
                required property var modelData
                required property int index
                objectName: "ranking:add:" + addRow.modelData.criterion
                focusId: objectName
                width: editor.width
                icon: "icon.add"
                title: addRow.modelData.label
                subtitle: addRow.modelData.description
                divider: addRow.index < editor.unused.length - 1 || editor.custom
                onTriggered: editor.addRule(addRow.modelData.criterion)
            }
        }
    }
    SettingsActionRow {
        objectName: "ranking:reset"
        focusId: "ranking:reset"
        visible: editor.custom
        width: editor.width
        icon: "icon.refresh"
        title: L10n.text("Reset to default", "Réinitialiser")
        onTriggered: editor.rulesEdited(null)
    }
}
