// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import Ostrel.Core
import Ostrel.Design

// The source types, one row each, in the order of the registered source modules.
Column {
    id: picker
    property bool tv: false
    signal picked(string kind)

    readonly property var kinds: [
        { kind: "xtream", title: "Xtream Codes",
          subtitle: L10n.text("Server, username and password", "Serveur, identifiant et mot de passe") },
        { kind: "m3u", title: L10n.text("M3U URL", "URL M3U"),
          subtitle: L10n.text("Link to a playlist", "Lien vers une playlist") },
        { kind: "stremio", title: "Stremio",
          subtitle: L10n.text("Link to an addon", "Lien vers un addon") }
    ]

    Rectangle {
        width: picker.width
        height: rows.implicitHeight
        radius: Theme.radiusGroup
        color: Theme.white04
        clip: true

        Column {
            id: rows
            width: parent.width
            Repeater {
                model: picker.kinds
                ListRow {
                    required property var modelData
                    required property int index
                    objectName: "source-type:" + modelData.kind
                    width: rows.width
                    title: modelData.title
                    subtitle: modelData.subtitle
                    divider: index < picker.kinds.length - 1
                    isEntryPoint: index === 0
                    entryPriority: index === 0 ? 100 : 0
                    autofocus: index === 0 && picker.tv
                    focus: index === 0
                    trailing: Component {
                        Icon { name: "icon.chevron-right"; width: 18; height: 18; color: Theme.white40 }
                    }
                    onActivated: picker.picked(modelData.kind)
                }
            }
        }
    }
}
