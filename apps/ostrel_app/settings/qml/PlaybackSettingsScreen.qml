// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import Ostrel.Core
import Ostrel.Design
import Ostrel.Settings

// qmllint disable unqualified

// "/settings/playback": the next episode, adult content and, on the desktop, video and quality.
SettingsPage {
    id: page
    objectName: "route:settings-playback"

    readonly property SettingsPageState settings: SettingsPageState {}
    readonly property string oneDeviceTitle: L10n.text("One playback at a time", "Une seule lecture à la fois")
    readonly property string oneDeviceText: L10n.text("When on, a new playback is refused while another device is already playing.",
                                                      "Quand c’est activé, une nouvelle lecture est refusée tant qu’un autre appareil est déjà en train de lire.")

    title: L10n.text("Playback", "Lecture")
    subtitle: L10n.text("Next episode, video and adult content.", "Épisode suivant, vidéo et contenu adulte.")

    // TV
    Column {
        visible: page.tv
        width: parent.width
        spacing: 14
        TvPageIntro { width: parent.width; text: page.subtitle }
        SettingsLinkRow {
            width: parent.width
            focusId: "playback:next-episode"
            icon: "icon.play"
            title: L10n.text("Next episode", "Épisode suivant")
            subtitle: page.settings.nextEpisodeSummary
            isEntry: true
            autofocusRow: true
            onTriggered: page.push("/settings/playback/next-episode")
        }
        TvSettingsToggleRow {
            width: parent.width
            focusId: "playback:adult-content"
            title: L10n.text("Adult content", "Contenus pour adultes")
            value: page.settings.showAdultContent
            onToggled: value => page.settings.setAdultContent(value)
        }
        SettingsLinkRow {
            width: parent.width
            focusId: "playback:video"
            icon: "icon.film"
            title: L10n.text("Video & quality", "Vidéo et qualité")
            subtitle: L10n.text("Picture fit and automatic quality.", "Cadrage de l'image et qualité automatique.")
            onTriggered: page.push("/settings/playback/video")
        }
        TvSettingsToggleRow {
            visible: page.settings.accountSettingsKnown
            width: parent.width
            focusId: "playback:one-device"
            title: page.oneDeviceTitle
            value: page.settings.oneDevicePlayback
            onToggled: value => page.settings.setOneDevicePlayback(value)
        }
    }

    // Desktop and mobile
    Column {
        visible: !page.tv
        width: parent.width
        spacing: 24
        SettingsGroup {
            width: parent.width
            padding: 4
            SettingsRow {
                width: parent.width
                key: "settings:next-episode"
                icon: "icon.play"
                title: L10n.text("Next episode", "Épisode suivant")
                subtitle: page.settings.nextEpisodeSummary
                divider: true
                onTriggered: page.push("/settings/playback/next-episode")
            }
            SettingsSwitchRow {
                objectName: "settings:adult_content"
                focusId: "settings:adult_content"
                width: parent.width
                icon: "icon.eye-off"
                title: L10n.text("Adult content", "Contenus pour adultes")
                subtitle: L10n.text("Show groups and channels your provider marks as adult. Off by default.",
                                    "Affiche les groupes et chaînes que ton fournisseur classe comme adultes. Désactivé par défaut.")
                value: page.settings.showAdultContent
                divider: page.mobile
                onToggled: value => page.settings.setAdultContent(value)
            }
            SettingsRow {
                visible: page.mobile
                width: parent.width
                key: "settings:video"
                icon: "icon.film"
                title: L10n.text("Video & quality", "Vidéo et qualité")
                subtitle: L10n.text("Picture fit and automatic quality.", "Cadrage de l'image et qualité automatique.")
                onTriggered: page.push("/settings/playback/video")
            }
        }
        SettingsGroup {
            visible: page.settings.accountSettingsKnown
            width: parent.width
            title: L10n.text("Devices", "Appareils")
            padding: 4
            SettingsSwitchRow {
                objectName: "settings:one-device"
                focusId: "settings:one-device"
                width: parent.width
                title: page.oneDeviceTitle
                subtitle: page.oneDeviceText
                value: page.settings.oneDevicePlayback
                onToggled: value => page.settings.setOneDevicePlayback(value)
            }
        }
        VideoQualitySection {
            id: videoQualitySection
            visible: !page.mobile
            width: parent.width
            heading: L10n.text("Video & quality", "Vidéo et qualité")
            settings: page.settings
        }
    }
}
