// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import Ostrel.Design

// Puts an element's progress record into its keyed progress registry once the route's
// entrance has finished, and again whenever the record changes.
QtObject {
    id: holder

    property KeyedProgressRegistry registry: null
    property string key
    property string recordId
    property real recordValue: 0
    property RouteAnimation animation: null
    readonly property bool entered: animation === null || animation.status === RouteAnimation.Completed

    // After the current frame's work, as the entrance's last step may still be running.
    property Timer later: Timer {
        interval: 0
        onTriggered: holder.register()
    }

    function register() {
        if (registry !== null && entered)
            registry.registerEntry(key, holder, recordId, recordValue, animation)
    }

    onEnteredChanged: later.restart()
    onRecordIdChanged: later.restart()
    onRecordValueChanged: later.restart()
    onRegistryChanged: later.restart()
    Component.onCompleted: later.restart()
}
