// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import Ostrel.Design

// One stream of "Where to watch" on desktop and mobile: a `WhereToWatchEntry` with the stream's
// source and label over its language and quality, its size as the tag and a doubtful match as
// the warning; a tap plays it. The recommended stream is the highlighted entry. The list keeps
// the keys, so the row under them wears a ring.
Item {
    id: row
    required property int index
    required property var modelData
    property bool current: false
    property bool highlighted: false
    signal activated()

    objectName: "detail:source:" + row.index
    implicitHeight: entry.implicitHeight
    height: implicitHeight

    WhereToWatchEntry {
        id: entry
        width: row.width
        focusId: "candidate_" + row.modelData.id
        title: row.modelData.entryTitle
        subtitle: row.modelData.subtitle
        tag: row.modelData.size
        warning: row.modelData.uncertain
        selected: row.highlighted
        actionable: true
        titleName: "detail:source-title:" + row.index
        warningName: "detail:source-uncertain:" + row.index
        onActivated: row.activated()
    }
    Rectangle {
        objectName: "detail:source-ring:" + row.index
        visible: row.current
        anchors.fill: entry
        anchors.margins: -2
        radius: 12
        color: "transparent"
        border.width: 2
        border.color: Theme.textPrimary
    }
}
