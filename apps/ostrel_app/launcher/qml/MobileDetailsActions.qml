// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

pragma ComponentBehavior: Bound
import QtQuick
import Ostrel.Core
import Ostrel.Design

// The phone details page's top actions over its header: Back on the left; on the right the
// favourite and "More options". The right side shows nothing until a title is known, then fades
// in with it.
Item {
    id: bar
    property real safeTop: 0
    // 0 to 1 as the title arrives.
    property real arrived: 0
    property bool known: false
    property bool showFavorite: true
    property bool favorite: false
    // Each entry: { key, icon, label }; `chosen(key)` runs it.
    property var options: []
    signal back()
    signal favoriteToggled()
    signal chosen(string key)

    readonly property bool hasOptions: bar.options.length > 0
    // The room the pinned bar's title leaves on the right.
    readonly property real rightRoom: bar.hasOptions ? 112 : 64

    height: bar.safeTop + 56

    MobileHeaderAction {
        objectName: "mobile-detail:back"
        x: 8
        y: bar.safeTop + 8
        icon: "icon.back"
        label: L10n.text("Back", "Retour")
        onClicked: bar.back()
    }

    Row {
        objectName: "mobile-detail:actions"
        visible: bar.known
        opacity: bar.arrived
        anchors.right: parent.right
        anchors.rightMargin: 12
        y: bar.safeTop + 8
        spacing: 8
        MobileHeaderAction {
            objectName: "detail:favorite-mobile"
            visible: bar.showFavorite
            icon: bar.favorite ? "icon.favorite-filled" : "icon.favorite"
            foreground: bar.favorite ? Theme.brandRed : Theme.textPrimary
            label: bar.favorite ? L10n.text("Remove favorite", "Retirer des favoris")
                                : L10n.text("Add to favorites", "Ajouter aux favoris")
            onClicked: bar.favoriteToggled()
        }
        MobileHeaderAction {
            id: more
            objectName: "detail:more-options"
            visible: bar.hasOptions
            icon: "icon.more"
            label: L10n.text("More options", "Plus d'options")
            onClicked: menu.visible = !menu.visible
        }
    }

    // Closes the menu on a tap anywhere else.
    MouseArea {
        visible: menu.visible
        parent: bar.parent
        anchors.fill: parent
        z: 40
        onClicked: menu.visible = false
    }
    Rectangle {
        id: menu
        objectName: "detail:more-menu"
        visible: false
        parent: bar.parent
        z: 41
        x: parent.width - 12 - width
        y: bar.safeTop + 8 + 40 + 4
        width: Math.max(200, entries.implicitWidth)
        height: entries.implicitHeight
        radius: 14
        color: "#1A1D26"
        border.color: Theme.white10
        Column {
            id: entries
            Repeater {
                model: bar.options
                DetailsActionEntry {
                    id: entry
                    required property var modelData
                    objectName: "detail:more-option:" + entry.modelData.key
                    width: menu.width
                    icon: entry.modelData.icon
                    label: entry.modelData.label
                    onAction: {
                        menu.visible = false
                        bar.chosen(entry.modelData.key)
                    }
                }
            }
        }
    }
}
