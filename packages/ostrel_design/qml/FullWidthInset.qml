// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick

// Its content at the full width inside the given insets.
Item {
    id: inset

    default property alias content: holder.data
    property real leftInset: 0
    property real topInset: 0
    property real rightInset: 0
    property real bottomInset: 0

    implicitHeight: holder.childrenRect.height + topInset + bottomInset

    Item {
        id: holder
        x: inset.leftInset
        y: inset.topInset
        width: inset.width - inset.leftInset - inset.rightInset
        height: inset.height - inset.topInset - inset.bottomInset
    }
}
