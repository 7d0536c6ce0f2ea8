// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import Ostrel.Design

// A page's single child (a loader, a state panel) over the whole page on the app's backdrop,
// for the states in which the page shows nothing else.
Rectangle {
    id: body

    default property alias content: holder.data

    color: Theme.backdrop

    Item {
        id: holder
        anchors.fill: parent
    }
}
