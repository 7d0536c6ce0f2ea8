// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import Ostrel.Sources

// One add-on of the account in the import list: the row of its name, types and status, whose
// toggle flips its selection in the import.
AddonImportRow {
    id: tile

    required property StremioImportState flow
    // The import's row: name, types, status, selected.
    required property var addon
    required property int rowIndex

    name: tile.addon.name
    resourceTypes: tile.addon.types
    status: tile.addon.status
    selected: tile.addon.selected
    onToggled: tile.flow.toggleRow(tile.rowIndex)
}
