// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import Ostrel.Design

// One row per option ({value, label, subtitle, enabled}); the selected one carries a red check
// that fades in over 200 ms. Choosing another row hands its value to `selected`; choosing the
// selected row does nothing.
Column {
    id: list

    property var options: []
    property var selectedValue
    property string keyPrefix: "choice"

    signal selected(var value)

    function focusSelected() {
        for (let i = 0; i < rows.count; ++i) {
            const row = rows.itemAt(i)
            if (row && row.isSelected) {
                row.requestFocus()
                return
            }
        }
        if (rows.count > 0)
            rows.itemAt(0).requestFocus()
    }

    Repeater {
        id: rows
        model: list.options
        delegate: ChoiceOption {
            id: choice

            required property var modelData
            required property int index

            option: modelData
            isSelected: modelData.value === list.selectedValue
            objectName: list.keyPrefix + ":option:" + (modelData.value === "" ? "none" : String(modelData.value))
            focusId: objectName
            width: list.width
            divider: index < rows.count - 1
            KeyNavigation.up: Theme.tv || index === 0 ? null : rows.itemAt(index - 1)
            KeyNavigation.down: Theme.tv || index === rows.count - 1 ? null : rows.itemAt(index + 1)
            onActivated: if (!isSelected) list.selected(modelData.value)
        }
    }
}
