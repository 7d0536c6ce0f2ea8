// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import Ostrel.Core
import Ostrel.Design
import Ostrel.Live
import Ostrel.Settings

// The "/settings/live-groups" page: the groups editor of every live source, loaded once per visit.
Item {
    id: page
    objectName: "route:settings-live-groups"

    // The screen's arguments from the route (location, path and query values, extra value).
    property var route: ({})
    readonly property string surface: page.route.navigator ? page.route.navigator.surface : (page.route.surface || "desktop")

    PageBackdrop { anchors.fill: parent }

    SettingsSubpage {
        id: frame
        x: 24
        y: 20
        width: parent.width - 48
        title: L10n.text("Live groups", "Groupes Live")
        backLabel: L10n.text("Settings", "Réglages")
        navigator: page.route.navigator || null
        handlesBack: true
        onBack: if (page.route.navigator) page.route.navigator.goToLocation("/settings")

        Text {
            textFormat: Text.PlainText
            width: frame.width
            wrapMode: Text.WordWrap
            text: L10n.text("Show, hide and reorder your live channel groups.",
                            "Affiche, masque et réordonne tes groupes de chaînes Live.")
            color: Theme.white70
        }
    }

    // The body takes the rest of the page and scrolls itself, inside the frame's side margins.
    Item {
        anchors.top: frame.bottom
        anchors.topMargin: 16
        anchors.bottom: parent.bottom
        x: frame.x
        width: frame.width

        CenteredPageColumn {
            width: parent.width
            height: parent.height
            maxWidth: 720

            Item {
                width: parent.width
                height: parent.height

                LiveGroupsEditor {
                    id: editor
                    anchors.fill: parent
                    embedded: true
                    surface: page.surface
                    visible: editor.groups.loaded && editor.groups.sources.length > 0
                }
                LoadingIndicator {
                    anchors.centerIn: parent
                    visible: !editor.groups.loaded
                    loaderStyle: "mono"
                }
                StatePanel {
                    objectName: "live-groups:empty"
                    anchors.fill: parent
                    visible: editor.groups.loaded && editor.groups.sources.length === 0
                    tone: "invite"
                    icon: "icon.live"
                    title: L10n.text("Live groups", "Groupes Live")
                    message: L10n.text("Add a live source to manage its channel groups.",
                                       "Ajoute une source Live pour gérer ses groupes de chaînes.")
                }
            }
        }
    }
}
