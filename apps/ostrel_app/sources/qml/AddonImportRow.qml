// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import Ostrel.Core
import Ostrel.Design
import Ostrel.Design.Focus

// One add-on in the import preview: its name, its resource types, its import status badge and,
// unless the add-on is unsupported, the check box of its selection. A tap (or the activation
// keys) toggles the selection; an unsupported add-on does nothing.
SettingsSectionTile {
    id: row

    property string name
    property var resourceTypes: []
    // "new", "present" or "unsupported".
    property string status: "new"
    property bool selected: false
    readonly property bool supported: status !== "unsupported"

    signal toggled()

    // "movie" and "series" have their words; other types are capitalised as they come.
    function addonTypeLabel(type) {
        const lower = String(type).toLowerCase()
        if (lower === "movie")
            return L10n.text("Movie", "Film")
        if (lower === "series")
            return L10n.text("Series", "Série")
        if (lower.length === 0)
            return type
        return lower.charAt(0).toUpperCase() + lower.slice(1)
    }

    title: name
    subtitle: resourceTypes.map(function (type) { return row.addonTypeLabel(type) }).join(" · ")
    onActivated: if (row.supported) row.toggled()

    trailing: Component {
        Row {
            spacing: 12
            ImportStatusBadge {
                objectName: "addon-import-row:badge"
                anchors.verticalCenter: parent.verticalCenter
                label: row.status === "present" ? L10n.text("Present", "Présent")
                    : row.status === "unsupported" ? L10n.text("Unsupported", "Non supporté")
                    : L10n.text("New", "Nouveau")
                fill: row.status === "present" ? Qt.rgba(1, 1, 1, 0.12)
                    : row.status === "unsupported" ? Qt.rgba(0xD9 / 255, 0x04 / 255, 0x16 / 255, 0.2)
                    : Qt.rgba(0x22 / 255, 0xC5 / 255, 0x5E / 255, 0.2)
            }
            Item {
                width: 24
                height: 24
                anchors.verticalCenter: parent.verticalCenter
                SelectionCheck {
                    objectName: "addon-import-row:check"
                    anchors.centerIn: parent
                    visible: row.supported
                    selected: row.selected
                }
            }
        }
    }
}
