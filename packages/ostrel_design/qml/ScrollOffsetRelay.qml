// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick

// Hands on how far a page has scrolled down (its own vertical scroll, not that of the rows in
// it). While `hold` is away from its start (a page came over this one) the last offset is
// kept back, and given once it is back.
QtObject {
    id: relay

    property Flickable flickable
    // What the offset is read into.
    property real offset: 0
    // Anything with a `value` that is 0 at rest; none: never held.
    property var hold: null
    property real stored: 0

    readonly property bool held: relay.hold !== null && relay.hold !== undefined && relay.hold.value !== 0
    onHeldChanged: if (!relay.held) relay.offset = relay.stored

    readonly property Connections follow: Connections {
        target: relay.flickable
        function onContentYChanged() {
            relay.stored = relay.flickable.contentY - relay.flickable.originY
            if (!relay.held)
                relay.offset = relay.stored
        }
    }
}
