// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import Ostrel.Design

// A card of a TV settings page holding its content in a column.
Rectangle {
    id: card

    default property alias content: column.data
    property real spacing: 16

    implicitHeight: column.implicitHeight + 48
    radius: 20
    color: Theme.white04

    Column {
        id: column
        x: 24
        y: 24
        width: card.width - 48
        spacing: card.spacing
    }
}
