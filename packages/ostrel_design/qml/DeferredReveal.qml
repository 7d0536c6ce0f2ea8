// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick

// Holds its child back while what it waits for is pending: an empty box until `revealed` is
// set, which its owner does when its own wait is over. Not pending, the child shows at once.
Item {
    id: reveal

    default property alias content: holder.data
    property bool pending: false
    // Set by the owner once the wait has run out; the child then shows even while pending.
    property bool revealed: false
    readonly property bool showsChild: !reveal.pending || reveal.revealed

    // The child's own size, not the holder's children rectangle: a child anchored to the box's
    // foot would make the box's size depend on itself.
    readonly property Item child: holder.children.length > 0 ? holder.children[0] : null
    implicitWidth: reveal.showsChild && reveal.child ? reveal.child.width : 0
    implicitHeight: reveal.showsChild && reveal.child ? reveal.child.height : 0

    Item {
        id: holder
        objectName: "deferred-reveal:child"
        anchors.fill: parent
        visible: reveal.showsChild
    }
}
