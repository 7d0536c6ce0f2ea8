// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import Ostrel.Core
import Ostrel.Design
import Ostrel.Design.Focus
import Ostrel.Settings

// qmllint disable unqualified

// The audio language chooser's content: a search field and the languages that match it, under
// the "App language" row. Choosing a row says its code ("" for the app language).
Column {
    id: panel

    property SettingsPageState settings
    property bool tv: false
    property real listHeight: 360
    // Room the search field and its gap take above the list.
    readonly property real listTop: search.height + panel.spacing

    signal chosen(string code)

    spacing: 12

    DesignTextField {
        id: search
        objectName: "audio-language:search"
        width: panel.width
        fieldKey: "audio-language:search"
        prefixIcon: "icon.search"
        label: L10n.text("Search a language or code", "Rechercher une langue ou un code")
    }

    // On TV the stored language may lie far down the list: brought into view first, its row is
    // made and takes the focus (else the keys stay on the page behind the chooser).
    Component.onCompleted: if (panel.tv) reveal.start()
    Timer {
        id: reveal
        interval: 0
        onTriggered: {
            const rows = list.model
            for (let i = 0; i < rows.length; ++i) {
                if (rows[i].selected) {
                    list.positionViewAtIndex(i, ListView.Center)
                    return
                }
            }
        }
    }

    // On TV Up and Down walk the rows in their order: the rows made as the list scrolls are not
    // found by the focus navigation's geometry. Up from the first row leaves it to the navigation.
    function step(from, by) {
        const to = from + by
        if (!panel.tv || to < 0 || to >= list.count)
            return false
        list.positionViewAtIndex(to, ListView.Contain)
        const next = list.itemAtIndex(to)
        if (!next)
            return false
        next.forceActiveFocus()
        return true
    }

    ListView {
        id: list
        objectName: "audio-language:list"
        width: panel.width
        height: panel.listHeight
        clip: true
        spacing: panel.tv ? 8 : 0
        model: {
            const rows = [{ code: "", title: L10n.text("App language", "Langue de l’app"),
                            description: L10n.text("Automatically pick the closest matching audio track when multiple languages are available.",
                                                   "Sélectionne automatiquement la piste audio la plus proche quand plusieurs langues sont disponibles."),
                            selected: panel.settings.audioLanguageCode.length === 0 }]
            return rows.concat(panel.settings.languageRows(search.text))
        }
        delegate: FocusableTile {
            id: languageRow
            required property var modelData
            required property int index
            objectName: "preferences:playback-language:" + (languageRow.modelData.code.length > 0 ? languageRow.modelData.code : "app")
            focusId: objectName
            region: "tv-overlay"
            isEntryPoint: languageRow.modelData.selected
            // Each letter typed makes the rows again: the selected one takes the keys only
            // while the search field does not hold them.
            autofocus: languageRow.modelData.selected && !search.input.activeFocus
            entryPriority: languageRow.modelData.selected ? 100 : 0
            radius: 12
            width: list.width
            height: Math.max(56, texts.implicitHeight + 20)
            onActivated: panel.chosen(languageRow.modelData.code)
            Keys.onDownPressed: event => event.accepted = panel.step(languageRow.index, 1)
            Keys.onUpPressed: event => event.accepted = panel.step(languageRow.index, -1)

            Rectangle {
                width: languageRow.width
                height: languageRow.height
                radius: languageRow.radius
                color: languageRow.modelData.selected ? Theme.white08 : panel.tv ? Theme.white04 : "transparent"
                Icon {
                    id: marker
                    x: 14
                    anchors.verticalCenter: parent.verticalCenter
                    width: 20
                    height: 20
                    name: languageRow.modelData.selected ? "icon.check" : "icon.chevron-right"
                    color: languageRow.modelData.selected ? Theme.brandRed : Theme.white40
                }
                Column {
                    id: texts
                    x: 48
                    width: parent.width - 60
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 2
                    Text {
                        textFormat: Text.PlainText
                        width: parent.width
                        elide: Text.ElideRight
                        // A name in a right-to-left script stays in the column of the others.
                        horizontalAlignment: Text.AlignLeft
                        text: languageRow.modelData.title
                        font.family: Theme.body1.font.family
                        font.pixelSize: Theme.body1.font.pixelSize
                        font.weight: panel.tv ? Font.Bold : Font.Normal
                        color: Theme.textPrimary
                    }
                    Text {
                        textFormat: Text.PlainText
                        width: parent.width
                        wrapMode: Text.Wrap
                        text: languageRow.modelData.description
                        font: Theme.body3.font
                        color: Theme.white70
                    }
                }
            }
        }
    }
}
