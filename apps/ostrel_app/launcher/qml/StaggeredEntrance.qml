// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import Ostrel.Design
import Ostrel.Launcher

// A part of a page that enters at its place (0 to 8) of its scope's run. A part first built
// after that run has ended (a section whose data came late) enters on its own, held 60 ms per
// place, so late parts still arrive in order. Without a scope it shows at once.
Item {
    id: entry
    property int index: 0
    property EntranceScope scope: null
    default property alias content: holder.data
    readonly property int place: Math.max(0, Math.min(8, entry.index))
    readonly property int ownDuration: 380 + 60 * entry.place
    // "scope", "own" or "none": decided once, at the first build.
    property string timing: ""
    property real own: 0
    readonly property real progress: entry.timing === "scope" && entry.scope ? entry.scope.at(entry.place)
        : entry.timing === "own" ? Theme.easeInterval(Theme.curveEnter, entry.own, 60 * entry.place / entry.ownDuration, 1)
        : 1
    // Early in its entrance a part is not yet where it is going: a press would land beside it.
    readonly property bool blocksPointer: entry.progress < 0.35

    implicitWidth: holder.childrenRect.width
    implicitHeight: holder.childrenRect.height
    opacity: entry.progress
    transform: Translate { y: (1 - entry.progress) * 18 }

    Component.onCompleted: {
        if (!entry.scope)
            entry.timing = "none"
        else if (!entry.scope.done)
            entry.timing = "scope"
        else if (Motion.motionDuration(entry.ownDuration) === 0)
            entry.timing = "none"
        else {
            entry.timing = "own"
            ownRun.start()
        }
    }

    NumberAnimation {
        id: ownRun
        target: entry
        property: "own"
        from: 0
        to: 1
        duration: Motion.motionDuration(entry.ownDuration)
    }

    Item {
        id: holder
        width: entry.width
        height: entry.height
    }
    MouseArea {
        objectName: "entrance:pointer-guard"
        anchors.fill: parent
        visible: entry.blocksPointer
        acceptedButtons: Qt.AllButtons
        hoverEnabled: true
    }
}
