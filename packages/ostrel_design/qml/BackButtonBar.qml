// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import Ostrel.Design

// Puts its content at the page's back-button place: 56, 44 or 24 from the left for pages at
// least 1600, at least 1200 or less wide, 82 from the top, unclipped.
Item {
    id: bar

    default property alias content: holder.data
    readonly property var insets: PageInsets.settingsPageInsets(width, 0)
    readonly property real leftInset: insets.left
    readonly property real topInset: insets.top

    clip: false

    Item {
        id: holder
        x: bar.leftInset
        y: bar.topInset
        width: childrenRect.width
        height: childrenRect.height
    }
}
