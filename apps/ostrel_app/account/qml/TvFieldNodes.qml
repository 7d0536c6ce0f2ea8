// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import Ostrel.Design
import Ostrel.Design.Focus

// On TV, the text fields of a dialog as stops of the overlay's arrow moves: the remote reaches
// a field, then the dialog's keyboard types into it.
Item {
    id: nodes

    property var fields: []

    width: 0
    height: 0

    Repeater {
        model: Theme.tv ? nodes.fields : []
        delegate: FocusItemCore {
            required property var modelData
            focusNode: modelData.input
            nodeKeepsKeys: false
            region: "tv-overlay"
        }
    }
}
