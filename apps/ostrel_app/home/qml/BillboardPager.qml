// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

pragma ComponentBehavior: Bound
import QtQuick
import Ostrel.Design

// One pill per featured title, the current one longer and filling with its time; a click on a
// pill asks for its title.
Row {
    id: pager

    property int count: 0
    property int currentIndex: 0
    property real progress: 0

    signal pillClicked(int index)

    Repeater {
        model: pager.count
        delegate: Item {
            id: pill
            required property int index
            readonly property bool isCurrent: pill.index === pager.currentIndex
            // 3 of hit padding on each side, 10 above and below.
            width: bar.width + 6
            height: bar.height + 20
            Rectangle {
                id: bar
                objectName: "desktop-hero:pill:" + pill.index
                x: 3
                y: 10
                width: pill.isCurrent ? 34 : 12
                height: 4
                radius: 2
                clip: true
                color: pill.isCurrent ? Qt.rgba(1, 1, 1, 0.28) : Qt.rgba(1, 1, 1, 0.34)
                Behavior on width {
                    NumberAnimation { duration: Motion.motionDuration(240); easing.type: Easing.Bezier; easing.bezierCurve: [0.215, 0.61, 0.355, 1, 1, 1] }
                }
                Behavior on color {
                    ColorAnimation { duration: Motion.motionDuration(240); easing.type: Easing.Bezier; easing.bezierCurve: [0.215, 0.61, 0.355, 1, 1, 1] }
                }
                Rectangle {
                    objectName: "desktop-hero:pill-fill"
                    visible: pill.isCurrent
                    height: parent.height
                    radius: 2
                    color: "white"
                    property real fraction: Math.max(0, Math.min(1, pager.progress))
                    width: parent.width * fraction
                    Behavior on fraction {
                        NumberAnimation { duration: Motion.motionDuration(400) }
                    }
                }
            }
            HoverHandler { cursorShape: Qt.PointingHandCursor }
            TapHandler { onTapped: pager.pillClicked(pill.index) }
        }
    }
}
