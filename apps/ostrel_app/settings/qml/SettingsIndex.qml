// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import Ostrel.Core
import Ostrel.Design
import Ostrel.Settings

// qmllint disable unqualified

// The settings index: the account, then the pages in their three groups; each row opens its page.
Column {
    id: indexRoot

    property var navigator: null

    function open(location) {
        if (indexRoot.navigator)
            indexRoot.navigator.push(location)
    }

    spacing: 0

    readonly property SettingsPageState state: SettingsPageState {}

    Text {
        textFormat: Text.PlainText
        objectName: "settings:title"
        text: L10n.text("Settings", "Réglages")
        font: Theme.tv ? Theme.headline1.font : Theme.headline2.font
        color: Theme.textPrimary
    }
    Item { width: 1; height: 20 }
    IdentityHero {
        width: indexRoot.width
        signedIn: indexRoot.state.signedIn
        name: indexRoot.state.heroName
        email: indexRoot.state.heroEmail
        avatarKey: indexRoot.state.heroAvatarKey
        onTriggered: indexRoot.open("/settings/account")
    }
    Item { width: 1; height: 24 }

    Repeater {
        model: [
            { title: L10n.text("Playback & language", "Lecture et langue"), rows: [
                { key: "settings:playback", icon: "icon.play", title: L10n.text("Playback", "Lecture"),
                  subtitle: L10n.text("Next episode, video and adult content.", "Épisode suivant, vidéo et contenu adulte."),
                  location: "/settings/playback" },
                { key: "settings:language", icon: "icon.edit", title: L10n.text("Language", "Langue"),
                  subtitle: L10n.text("App and content language.", "Langue de l'app et du contenu."),
                  location: "/settings/language" } ] },
            { title: L10n.text("Library", "Bibliothèque"), rows: [
                { key: "settings:sources", icon: "icon.source", title: L10n.text("Sources", "Sources"),
                  subtitle: L10n.text("Manage your sources and their statuses.", "Gérer tes sources et leurs états."),
                  location: "/settings/sources" },
                { key: "settings:guide", icon: "icon.guide", title: L10n.text("TV guide", "Guide TV"),
                  subtitle: L10n.text("Choose where programme information comes from.", "Choisis d’où viennent les informations de programme."),
                  location: "/settings/guide" },
                { key: "settings:live-groups", icon: "icon.live", title: L10n.text("Live groups", "Groupes Live"),
                  subtitle: L10n.text("Show, hide and reorder your live channel groups.", "Affiche, masque et réordonne tes groupes de chaînes Live."),
                  location: "/settings/live-groups" },
                { key: "settings:simkl", icon: "icon.sync", title: "Simkl",
                  subtitle: L10n.text("Tracking & sync", "Suivi et synchronisation"),
                  location: "/settings/simkl" } ] },
            { title: L10n.text("Application", "Application"), rows: [
                { key: "settings:privacy", icon: "icon.eye-off", title: L10n.text("Privacy", "Confidentialité"),
                  subtitle: L10n.text("Audience measurement and crash reports.", "Mesure d’audience et rapports de plantage."),
                  location: "/settings/privacy" },
                { key: "settings:advanced", icon: "icon.settings", title: L10n.text("Advanced", "Avancé"),
                  subtitle: L10n.text("Streaming, decoding and developer options.", "Streaming, décodage et options développeur."),
                  location: "/settings/advanced" },
                { key: "settings:about", icon: "icon.info", title: L10n.text("About", "À propos"),
                  subtitle: L10n.text("Version, updates, help and legal.", "Version, mises à jour, aide et mentions légales."),
                  location: "/settings/about" } ] }
        ]
        delegate: Column {
            id: groupColumn
            required property var modelData
            required property int index
            width: indexRoot.width
            Item { width: 1; height: groupColumn.index > 0 ? 24 : 0 }
            SettingsGroup {
                width: groupColumn.width
                title: groupColumn.modelData.title
                padding: 4
                Repeater {
                    model: groupColumn.modelData.rows
                    delegate: SettingsRow {
                        id: entry
                        required property var modelData
                        required property int index
                        width: groupColumn.width
                        key: entry.modelData.key
                        icon: entry.modelData.icon
                        badged: true
                        title: entry.modelData.title
                        subtitle: entry.modelData.subtitle
                        divider: entry.index < groupColumn.modelData.rows.length - 1
                        onTriggered: indexRoot.open(entry.modelData.location)
                    }
                }
            }
        }
    }
    Item { width: 1; height: 32 }
}
