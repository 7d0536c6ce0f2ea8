// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import Ostrel.Core
import Ostrel.Design
import Ostrel.Design.Focus
import Ostrel.Settings
import Ostrel.Updates

// qmllint disable unqualified

// "/settings/about": the updates, the community and the legal documents.
SettingsPage {
    id: page
    objectName: "route:settings-about"

    readonly property CommunityInviteState invite: CommunityInviteState {}
    readonly property string discordText: L10n.text("Help, questions and app news.", "Aide, questions et nouveautés de l’app.")
    readonly property string legalTitle: L10n.text("Legal", "Légal")
    readonly property string legalText: L10n.text("Terms, privacy policy and legal notices.", "Conditions, politique de confidentialité et mentions légales.")

    title: L10n.text("About", "À propos")
    subtitle: L10n.text("Version, updates, help and legal.", "Version, mises à jour, aide et mentions légales.")

    Column {
        visible: page.tv
        width: parent.width
        spacing: 12
        TvPageIntro { width: parent.width; text: page.subtitle }
        SettingsLinkRow {
            width: parent.width
            focusId: "about:discord"
            icon: "icon.external"
            title: "Discord"
            subtitle: page.discordText
            isEntry: true
            autofocusRow: true
            onTriggered: page.invite.showDiscordInviteDialog()
        }
        SettingsLinkRow {
            width: parent.width
            focusId: "about:legal"
            icon: "icon.info"
            title: page.legalTitle
            subtitle: page.legalText
            onTriggered: page.push("/settings/legal")
        }
        Item { width: 1; height: 16 }
        Loader {
            width: parent.width
            active: page.tv
            sourceComponent: UpdatesSettingsTvBlock {}
        }
    }

    Column {
        visible: !page.tv
        width: parent.width
        spacing: 16
        // On phones the app and its version come first; a tap on the version copies it.
        Rectangle {
            objectName: "about:product"
            visible: Theme.surface === "mobile"
            width: parent.width
            height: productColumn.implicitHeight + 32
            radius: 16
            color: Theme.white04
            Column {
                id: productColumn
                x: 16
                y: 16
                spacing: 2
                Text {
                    textFormat: Text.PlainText
                    text: "Ostrel"
                    font.family: Theme.title1.font.family
                    font.pixelSize: Theme.title1.font.pixelSize
                    font.weight: Font.Bold
                    color: Theme.textPrimary
                }
                AppVersionChip { compact: true }
            }
        }
        Loader {
            width: parent.width
            active: !page.tv
            sourceComponent: UpdatesSettingsSection {}
        }
        SettingsGroup {
            width: parent.width
            padding: 4
            SettingsSectionTile {
                objectName: "about:discord"
                focusId: "about:discord"
                width: parent.width
                title: "Discord"
                subtitle: page.discordText
                leading: Component { Icon { width: 20; height: 20; name: "icon.sync"; color: Theme.white70 } }
                trailing: Component { Icon { width: 18; height: 18; name: "icon.external"; color: Theme.white40 } }
                onActivated: page.invite.showDiscordInviteDialog()
            }
            SettingsSectionTile {
                objectName: "about:legal"
                focusId: "about:legal"
                width: parent.width
                title: page.legalTitle
                subtitle: page.legalText
                isLast: true
                leading: Component { Icon { width: 20; height: 20; name: "icon.info"; color: Theme.white70 } }
                onActivated: page.route.openInPlace ? page.route.openInPlace("/settings/legal") : page.push("/settings/legal")
            }
        }
    }
}
