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
    id: home
    objectName: "route:settings"

    // The screen's arguments from the route (location, path and query values, extra value).
    property var route: ({})
    property int section: 3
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
        if (!home.split)
            return
        sectionPage.setSource(home.sections[home.section].page, {
            route: { navigator: home.route.navigator || null, inSplitView: true,
                     location: "/settings", path: "/settings",
                     openInPlace: (location) => home.showInPlace(location) }
        })
    }
    // The About section's legal page takes the section's place, with a way back to About.
    function showInPlace(location) {
        if (location !== "/settings/legal")
            return
        sectionPage.setSource("qrc:/Ostrel/Shell/qml/LegalDocumentsPage.qml", {
            route: { navigator: home.route.navigator || null, inSplitView: true,
                     location: location, path: location,
                     backLink: { label: home.sections[home.section].label, action: () => home.showSection() } }
        })
    }

    onSectionChanged: home.showSection()
    onSplitChanged: home.showSection()
    Component.onCompleted: home.showSection()

    Rectangle { anchors.fill: parent; color: Theme.backdrop }

    Loader {
        anchors.fill: parent
        active: !home.split
        sourceComponent: SettingsIndexScreen { route: home.route }
    }

    Item {
        anchors.fill: parent
        visible: home.split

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
                model: home.sections
                delegate: FocusableRow {
                    id: entry
                    required property var modelData
                    required property int index
                    readonly property bool selected: entry.index === home.section
                    objectName: "settings-menu:" + entry.modelData.key
                    focusId: objectName
                    width: menu.width
                    height: 44
                    radius: 10
                    onActivated: home.section = entry.index

                    Rectangle {
                        width: entry.width
                        height: 40
                        radius: 10
                        color: entry.selected ? Qt.rgba(0.851, 0.016, 0.086, 0.12) : "transparent"
                        Icon {
                            id: entryIcon
                            x: 12
                            anchors.verticalCenter: parent.verticalCenter
                            width: 18
                            height: 18
                            name: entry.modelData.icon
                            color: entry.selected ? Theme.textPrimary : Theme.white70
                        }
                        Text {
                            textFormat: Text.PlainText
                            x: entryIcon.x + entryIcon.width + 12
                            width: parent.width - x - 40
                            anchors.verticalCenter: parent.verticalCenter
                            elide: Text.ElideRight
                            text: entry.modelData.label
                            font.family: Theme.label1.font.family
                            font.pixelSize: Theme.label1.font.pixelSize
                            font.weight: entry.selected ? Font.Bold : Font.Medium
                            color: entry.selected ? Theme.textPrimary : Theme.white70
                        }
                        Rectangle {
                            visible: entry.selected
                            anchors.right: parent.right
                            anchors.rightMargin: 12
                            anchors.verticalCenter: parent.verticalCenter
                            width: 20
                            height: 4
                            radius: 2
                            color: Theme.brandRed
                        }
                    }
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
