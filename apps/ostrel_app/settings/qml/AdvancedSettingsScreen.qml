// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import Ostrel.Core
import Ostrel.Design
import Ostrel.Settings

// qmllint disable unqualified

// "/settings/advanced": the video decoder, surround passthrough, the TV guide link, the sync
// status and the identity the player gives sources.
SettingsPage {
    id: page
    objectName: "route:settings-advanced"

    readonly property SettingsPageState settings: SettingsPageState {}
    readonly property SyncStatusModel syncStatus: SyncStatusModel {}
    readonly property string decoderHint: L10n.text("Auto is recommended: it picks the best decoder for your device. The app learns from failures and switches to software when needed.",
                                                    "Mode auto recommandé : il choisit le meilleur décodeur pour ton appareil. L'application apprend des échecs et bascule en logiciel si nécessaire.")
    readonly property var decoders: [
        { value: "auto", label: "Auto" },
        { value: "forceHardware", label: L10n.text("Force hardware", "Forcer le matériel") },
        { value: "forceSoftware", label: L10n.text("Force software", "Forcer le logiciel") }
    ]
    readonly property string surroundTitle: L10n.text("Surround sound passthrough", "Passthrough du son surround")

    // The dialog that edits the identity the player gives sources, opened on the stored one.
    function editPlayerIdentity() {
        identity.present(page.settings.userAgent)
    }

    title: L10n.text("Advanced", "Avancé")
    subtitle: L10n.text("Streaming, decoding and developer options.", "Streaming, décodage et options développeur.")

    Column {
        visible: page.tv
        width: parent.width
        spacing: 14
        TvPageIntro { width: parent.width; text: page.subtitle }
        TvSectionCard {
            width: parent.width
            Text {
                textFormat: Text.PlainText
                text: L10n.text("Video decoder", "Décodeur vidéo")
                font: Theme.title3.font
                color: Theme.textPrimary
            }
            Text {
                textFormat: Text.PlainText
                width: parent.width
                wrapMode: Text.Wrap
                text: page.decoderHint
                font: Theme.body2.font
                color: Theme.white70
            }
            Flow {
                width: parent.width
                spacing: 12
                Repeater {
                    model: page.decoders
                    delegate: ActionButtonSpec {
                        id: decoderChip
                        required property var modelData
                        required property int index
                        label: decoderChip.modelData.label
                        selected: decoderChip.modelData.value === page.settings.decoderPreference
                        autofocusChip: decoderChip.index === 0
                        onTriggered: page.settings.chooseDecoder(decoderChip.modelData.value)
                    }
                }
            }
            TvSettingsToggleRow {
                width: parent.width
                focusId: "preferences:surround"
                title: page.surroundTitle
                value: page.settings.surroundSound
                onToggled: value => page.settings.setSurround(value)
            }
        }
        Item { width: 1; height: 28 }
        Text {
            textFormat: Text.PlainText
            text: "Maintenance"
            font: Theme.title3.font
            color: Theme.textPrimary
        }
        Loader {
            width: parent.width
            active: page.tv
            sourceComponent: MaintenanceSection { overlayParent: page }
        }
    }

    Column {
        visible: !page.tv
        width: parent.width
        spacing: 24
        SettingsGroup {
            width: parent.width
            title: L10n.text("Video decoder", "Décodeur vidéo")
            padding: 4
            InlineNotice {
                width: parent.width
                padding: 12
                text: page.decoderHint
            }
            ChoiceList {
                width: parent.width
                keyPrefix: "settings:decoder"
                selectedValue: page.settings.decoderPreference
                options: page.decoders
                onSelected: value => page.settings.chooseDecoder(value)
            }
        }
        SettingsGroup {
            width: parent.width
            title: "Audio"
            padding: 4
            SettingsSwitchRow {
                objectName: "settings:surround"
                focusId: "settings:surround"
                width: parent.width
                title: page.surroundTitle
                subtitle: L10n.text("Enable when connected to a Dolby/DTS receiver over HDMI. Leave off on plain TVs to avoid audio drop-outs.",
                                    "Active si tu es connecté à un ampli Dolby/DTS via HDMI. Laisse désactivé sur les téléviseurs classiques pour éviter les coupures audio.")
                value: page.settings.surroundSound
                onToggled: value => page.settings.setSurround(value)
            }
        }
        SettingsGroup {
            width: parent.width
            title: L10n.text("Stream ranking", "Classement des flux")
            padding: 4
            StreamRankingEditor {
                width: parent.width
                rules: page.settings.sortingRules
                custom: page.settings.sortingCustom
                onRulesEdited: rules => page.settings.saveSortingRules(rules)
            }
        }
        SettingsGroup {
            width: parent.width
            title: L10n.text("Live TV guide", "Guide TV (EPG)")
            padding: 4
            SettingsRow {
                width: parent.width
                key: "settings:guide"
                icon: "icon.guide"
                title: L10n.text("TV guide", "Guide TV")
                subtitle: L10n.text("Choose where programme information comes from.", "Choisis d’où viennent les informations de programme.")
                onTriggered: page.push("/settings/guide")
            }
        }
        SettingsGroup {
            visible: syncStatus.shown
            width: parent.width
            title: L10n.text("Sync", "Synchronisation")
            padding: 4
            ListRow {
                id: syncStatusRow
                objectName: "settings:sync-status"
                focusId: "settings:sync-status"
                width: parent.width
                title: syncStatus.title
                subtitle: syncStatus.subtitle
                leading: Component { Icon { width: 20; height: 20; name: "icon.devices"; color: Theme.white70 } }
            }
        }
        Column {
            width: parent.width
            spacing: 8
            SettingsGroup {
                width: parent.width
                title: L10n.text("Network", "Réseau")
                padding: 4
                SettingsRow {
                    width: parent.width
                    key: "settings:player-identity"
                    icon: "icon.source"
                    title: L10n.text("Player identity", "Identité du lecteur")
                    subtitle: page.settings.userAgent
                    onTriggered: page.editPlayerIdentity()
                }
            }
            InlineNotice {
                width: parent.width
                padding: 4
                text: L10n.text("The name the player gives your sources. This follows your account, so you set it once rather than on every device.",
                                "Le nom sous lequel le lecteur se présente à tes sources. Ce réglage suit ton compte : tu ne le ressaisis pas sur chaque appareil.")
            }
        }
    }

    SettingsGroup {
        visible: !page.tv
        width: parent.width
        title: "Maintenance"
        padding: 4
        Loader {
            width: parent.width
            active: !page.tv
            sourceComponent: MaintenanceSection { overlayParent: page }
        }
    }

    PlayerIdentityDialog {
        id: identity
        parent: page
        onSaved: text => page.settings.saveUserAgent(text)
    }
}
