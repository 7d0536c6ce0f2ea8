// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import Ostrel.Core
import Ostrel.Design
import Ostrel.Settings

// qmllint disable unqualified

// "/settings/playback/next-episode": when the next episode starts, and how long before the end.
SettingsPage {
    id: page
    objectName: "route:settings-next-episode"

    readonly property SettingsPageState settings: SettingsPageState {}
    readonly property var modes: [
        { value: "atEnd", label: L10n.text("At the end of the video", "À la fin de la vidéo"),
          subtitle: L10n.text("A card counts down the last 30 seconds, then the next episode starts.",
                              "Une carte décompte les 30 dernières secondes, puis l’épisode suivant démarre.") },
        { value: "beforeEnd", label: L10n.text("Before the end (skip the credits)", "Avant la fin (sauter le générique)"),
          subtitle: L10n.text("The next episode starts before the end, at the time you choose. The episode you leave is marked as watched.",
                              "L’épisode suivant démarre avant la fin, au moment choisi. L’épisode quitté est marqué vu.") },
        { value: "off", label: L10n.text("Off", "Désactivé"),
          subtitle: L10n.text("The next episode is offered at the end, never started on its own.",
                              "L’épisode suivant est proposé à la fin, sans démarrer tout seul.") }
    ]
    readonly property string currentExplanation: {
        for (let i = 0; i < page.modes.length; ++i) {
            if (page.modes[i].value === page.settings.nextEpisodeMode)
                return page.modes[i].subtitle
        }
        return ""
    }
    readonly property var offsetOptions: {
        const out = []
        const choices = page.settings.offsetChoices
        for (let i = 0; i < choices.length; ++i)
            out.push({ value: i, label: choices[i].label })
        return out
    }
    readonly property int selectedOffset: {
        const choices = page.settings.offsetChoices
        for (let i = 0; i < choices.length; ++i) {
            if (choices[i].selected)
                return i
        }
        return -1
    }

    title: L10n.text("Next episode", "Épisode suivant")
    breadcrumb: L10n.text("Playback", "Lecture")
    subtitle: L10n.text("When the next episode starts, and whether it starts on its own.",
                        "Quand l’épisode suivant démarre, et s’il démarre tout seul.")

    Column {
        visible: page.tv
        width: parent.width
        spacing: 14
        TvPageIntro { width: parent.width; text: page.subtitle }
        TvSectionCard {
            width: parent.width
            Flow {
                width: parent.width
                spacing: 12
                Repeater {
                    model: page.modes
                    delegate: ActionButtonSpec {
                        id: modeChip
                        required property var modelData
                        label: modeChip.modelData.label
                        selected: modeChip.modelData.value === page.settings.nextEpisodeMode
                        autofocusChip: modeChip.selected
                        onTriggered: page.settings.chooseNextEpisodeMode(modeChip.modelData.value)
                    }
                }
            }
            Text {
                textFormat: Text.PlainText
                objectName: "next-episode:explanation"
                width: parent.width
                wrapMode: Text.Wrap
                text: page.currentExplanation
                font: Theme.body2.font
                color: Qt.rgba(1, 1, 1, 0.72)
            }
        }
        TvSectionCard {
            visible: page.settings.nextEpisodeMode === "beforeEnd"
            width: parent.width
            Text {
                textFormat: Text.PlainText
                text: L10n.text("How long before the end", "Combien de temps avant la fin")
                font: Theme.title3.font
                color: Theme.textPrimary
            }
            Flow {
                width: parent.width
                spacing: 12
                Repeater {
                    model: page.offsetOptions
                    delegate: ActionButtonSpec {
                        id: offsetChip
                        required property var modelData
                        label: offsetChip.modelData.label
                        selected: offsetChip.modelData.value === page.selectedOffset
                        onTriggered: page.settings.chooseOffset(offsetChip.modelData.value)
                    }
                }
            }
        }
    }

    Column {
        visible: !page.tv
        width: parent.width
        spacing: 24
        SettingsGroup {
            width: parent.width
            title: L10n.text("Play the next episode", "Enchaîner l’épisode suivant")
            padding: 4
            ChoiceList {
                width: parent.width
                keyPrefix: "next-episode:mode"
                selectedValue: page.settings.nextEpisodeMode
                options: page.modes
                onSelected: value => page.settings.chooseNextEpisodeMode(value)
            }
        }
        SettingsGroup {
            objectName: "next-episode:offsets"
            visible: page.settings.nextEpisodeMode === "beforeEnd"
            width: parent.width
            title: L10n.text("How long before the end", "Combien de temps avant la fin")
            padding: 4
            ChoiceList {
                width: parent.width
                keyPrefix: "next-episode:offset"
                selectedValue: page.selectedOffset
                options: page.offsetOptions
                onSelected: value => page.settings.chooseOffset(value)
            }
        }
    }
}
