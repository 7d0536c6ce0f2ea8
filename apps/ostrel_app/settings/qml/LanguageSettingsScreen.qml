// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import Ostrel.Core
import Ostrel.Design
import Ostrel.Settings

// qmllint disable unqualified

// "/settings/language": the app's language, the preferred audio language and default subtitles.
SettingsPage {
    id: page
    objectName: "route:settings-language"

    readonly property SettingsPageState settings: SettingsPageState {}
    readonly property string audioHint: L10n.text("Automatically pick the closest matching audio track when multiple languages are available.",
                                                  "Sélectionne automatiquement la piste audio la plus proche quand plusieurs langues sont disponibles.")
    readonly property var subtitleModes: [
        { value: "off", label: L10n.text("Disabled", "Désactivés"), tvSubtitle: L10n.text("Off", "Désactivé"),
          key: "preferences:subtitle-mode:off" },
        { value: "uiOnForeignAudio", label: L10n.text("Enable on foreign audio", "Activer en VO"),
          subtitle: L10n.text("Turns subtitles on in the app language when the selected audio is foreign.",
                              "Active les sous-titres dans la langue de l’app quand l’audio sélectionné est étranger."),
          key: "preferences:subtitle-mode:ui_on_foreign_audio" }
    ]

    title: L10n.text("Language", "Langue")
    subtitle: L10n.text("App and content language.", "Langue de l'app et du contenu.")

    Column {
        visible: page.tv
        width: parent.width
        spacing: 14
        TvSectionCard {
            width: parent.width
            Flow {
                width: parent.width
                spacing: 12
                ActionButtonSpec {
                    label: page.settings.locale.length === 0
                           ? L10n.text("System", "Système") + " · " + page.settings.systemLanguageName
                           : L10n.text("System", "Système")
                    selected: page.settings.locale.length === 0
                    autofocusChip: true
                    onTriggered: page.settings.chooseLocale("")
                }
                ActionButtonSpec {
                    label: "Français"
                    selected: page.settings.locale === "fr"
                    onTriggered: page.settings.chooseLocale("fr")
                }
                ActionButtonSpec {
                    label: "English"
                    selected: page.settings.locale === "en"
                    onTriggered: page.settings.chooseLocale("en")
                }
            }
        }
        SettingsLinkRow {
            width: parent.width
            focusId: "preferences:default-audio-language"
            icon: "icon.play"
            title: L10n.text("Default audio language", "Langue audio par défaut")
            subtitle: page.settings.audioLanguageLabel + "\n" + page.audioHint
            onTriggered: audioChooser.open = true
        }
        SettingsLinkRow {
            width: parent.width
            focusId: "preferences:default-subtitles"
            icon: "icon.edit"
            title: L10n.text("Default subtitles", "Sous-titres par défaut")
            subtitle: page.settings.subtitleModeLabel + "\n"
                      + L10n.text("Keep subtitles off, or automatically enable them when the selected audio differs from the app language.",
                                  "Laisse les sous-titres désactivés, ou active-les automatiquement quand l’audio choisi est en langue étrangère.")
            onTriggered: subtitleChooser.open = true
        }
    }

    Column {
        visible: !page.tv
        width: parent.width
        spacing: 24
        SettingsGroup {
            width: parent.width
            title: L10n.text("Language", "Langue")
            padding: 4
            ChoiceList {
                width: parent.width
                keyPrefix: "settings:locale"
                selectedValue: page.settings.locale
                options: [
                    { value: "", label: L10n.text("System", "Système"),
                      subtitle: page.settings.locale.length === 0 ? page.settings.systemLanguageName : "" },
                    { value: "fr", label: "Français" },
                    { value: "en", label: "English" }
                ]
                onSelected: value => page.settings.chooseLocale(value)
            }
        }
        // The default audio language and when subtitles come on by themselves.
        Column {
            id: audioSubtitlesSection
            width: parent.width
            spacing: 24
            Column {
                width: parent.width
                spacing: 8
                Text {
                    textFormat: Text.PlainText
                    leftPadding: 4
                    text: L10n.text("Audio & subtitles", "Audio et sous-titres")
                    font: Theme.title3.font
                    color: Theme.white70
                }
                SettingsGroup {
                    width: parent.width
                    padding: 4
                    SettingsRow {
                        width: parent.width
                        key: "settings:audio-language"
                        icon: "icon.play"
                        title: L10n.text("Default audio language", "Langue audio par défaut")
                        subtitle: page.settings.audioLanguageLabel
                        onTriggered: audioChooser.open = true
                    }
                }
                InlineNotice {
                    width: parent.width
                    padding: 4
                    text: page.audioHint
                }
            }
            SettingsGroup {
                width: parent.width
                title: L10n.text("Default subtitles", "Sous-titres par défaut")
                padding: 4
                ChoiceList {
                    width: parent.width
                    keyPrefix: "settings:subtitles"
                    selectedValue: page.settings.subtitleMode
                    options: page.subtitleModes
                    onSelected: value => page.settings.chooseSubtitleMode(value)
                }
            }
        }
    }

    SettingsChooser {
        id: audioChooser
        parent: page
        title: L10n.text("Choose audio language", "Choisir la langue audio")
        dialogWidth: page.tv ? 760 : 560
        dialogHeight: page.tv ? 680 : 640
        sheetShare: 0.82
        content: AudioLanguagePanel {
            id: audioPanel
            settings: page.settings
            tv: page.tv
            listHeight: Math.max(200, audioChooser.contentRoom - audioPanel.listTop)
            onChosen: code => {
                audioChooser.open = false
                page.settings.chooseAudioLanguage(code)
            }
        }
    }

    SettingsChooser {
        id: subtitleChooser
        parent: page
        title: L10n.text("Choose default subtitles", "Choisir les sous-titres par défaut")
        dialogWidth: page.tv ? 520 : 420
        content: Column {
            spacing: 10
            Repeater {
                model: page.subtitleModes
                delegate: SettingsLinkRow {
                    id: modeRow
                    required property var modelData
                    width: parent.width
                    region: "tv-overlay"
                    focusId: modeRow.modelData.key
                    icon: modeRow.modelData.value === page.settings.subtitleMode ? "icon.check" : "icon.edit"
                    title: modeRow.modelData.label
                    subtitle: modeRow.modelData.tvSubtitle || modeRow.modelData.subtitle
                    isEntry: modeRow.modelData.value === page.settings.subtitleMode
                    autofocusRow: true
                    onTriggered: {
                        subtitleChooser.open = false
                        page.settings.chooseSubtitleMode(modeRow.modelData.value)
                    }
                }
            }
        }
    }
}
