// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import Ostrel.Core
import Ostrel.Design
import Ostrel.Design.Focus
import Ostrel.Settings

// qmllint disable unqualified

// "/settings": on the desktop a split view, the section menu beside the chosen section's page;
// on phones and TV the settings index.
Item {
    id: settingsHome
    objectName: "route:settings"

    // The screen's arguments from the route (location, path and query values, extra value).
    property var route: ({})
    // The sections in the menu's order; the menu selects them by index.
    readonly property var _SettingsSection: ({ account: 0, sources: 1, liveGroups: 2, playback: 3, simkl: 4,
                                                language: 5, privacy: 6, advanced: 7, about: 8 })
    property int section: settingsHome._SettingsSection.playback
    readonly property bool split: Theme.surface === "desktop"
    readonly property var sections: [
        { key: "account", icon: "icon.profile", label: L10n.text("Account", "Compte"), page: "qrc:/Ostrel/Sources/qml/AccountScreen.qml" },
        { key: "sources", icon: "icon.source", label: L10n.text("Sources", "Sources"), page: "qrc:/Ostrel/Sources/qml/SourceListScreen.qml" },
        { key: "liveGroups", icon: "icon.live", label: L10n.text("Live groups", "Groupes Live"), page: "qrc:/Ostrel/Live/qml/LiveGroupsSettingsPage.qml" },
        { key: "playback", icon: "icon.play", label: L10n.text("Playback", "Lecture"), page: "qrc:/Ostrel/Settings/qml/PlaybackSettingsScreen.qml" },
        { key: "simkl", icon: "icon.sync", label: "Simkl", page: "qrc:/Ostrel/Settings/qml/SimklSettingsScreen.qml" },
        { key: "language", icon: "icon.edit", label: L10n.text("Language", "Langue"), page: "qrc:/Ostrel/Settings/qml/LanguageSettingsScreen.qml" },
        { key: "privacy", icon: "icon.eye-off", label: L10n.text("Privacy", "Confidentialité"), page: "qrc:/Ostrel/Settings/qml/PrivacyPage.qml" },
        { key: "advanced", icon: "icon.settings", label: L10n.text("Advanced", "Avancé"), page: "qrc:/Ostrel/Settings/qml/AdvancedSettingsScreen.qml" },
        { key: "about", icon: "icon.info", label: L10n.text("About", "À propos"), page: "qrc:/Ostrel/Settings/qml/AboutPage.qml" }
    ]

    function showSection() {
        if (!settingsHome.split)
            return
        sectionPage.setSource(settingsHome.sections[settingsHome.section].page, {
            route: { navigator: settingsHome.route.navigator || null, isInSettingsSplitView: true,
                     location: "/settings", path: "/settings",
                     openInPlace: (location) => settingsHome.showInPlace(location) }
        })
    }
    // The About section's legal page takes the section's place, with a way back to About.
    function showInPlace(location) {
        if (location !== "/settings/legal")
            return
        sectionPage.setSource("qrc:/Ostrel/Shell/qml/LegalSettingsPage.qml", {
            route: { navigator: settingsHome.route.navigator || null, isInSettingsSplitView: true,
                     location: location, path: location,
                     backLink: { label: settingsHome.sections[settingsHome.section].label, action: () => settingsHome.showSection() } }
        })
    }

    onSectionChanged: settingsHome.showSection()
    onSplitChanged: settingsHome.showSection()
    Component.onCompleted: settingsHome.showSection()

    PageBackdrop { anchors.fill: parent }

    Loader {
        anchors.fill: parent
        active: !settingsHome.split
        sourceComponent: SettingsIndexScreen { route: settingsHome.route }
    }

    Item {
        anchors.fill: parent
        visible: settingsHome.split

        Column {
            id: menu
            objectName: "settings:menu"
            x: 24
            y: 24
            width: 280 - 24
            spacing: 0
            Text {
                textFormat: Text.PlainText
                text: L10n.text("Settings", "Réglages")
                font: Theme.headline2.font
                color: Theme.textPrimary
            }
            Item { width: 1; height: 24 }
            Repeater {
                model: settingsHome.sections
                delegate: SettingsMenuEntry {
                    id: entry
                    required property var modelData
                    required property int index
                    objectName: "settings-menu:" + entry.modelData.key
                    focusId: objectName
                    width: menu.width
                    icon: entry.modelData.icon
                    label: entry.modelData.label
                    selected: entry.index === settingsHome.section
                    onActivated: settingsHome.section = entry.index
                }
            }
        }
        Rectangle {
            x: 280
            width: 1
            height: parent.height
            color: Theme.white08
        }
        Loader {
            id: sectionPage
            objectName: "settings:section-page"
            x: 281
            width: parent.width - 281
            height: parent.height
        }
    }
}
