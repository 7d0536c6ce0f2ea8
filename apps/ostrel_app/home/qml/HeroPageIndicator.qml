// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

pragma ComponentBehavior: Bound
import QtQuick

// One bar per featured title. The current one fills with the title's time while the hero has
// the focus, and shows full when it has not.
Row {
    id: indicator

    property int count: 0
    property int currentIndex: 0
    property real progress: 0
    property bool focused: false

    spacing: 6
    Repeater {
        model: indicator.count
        delegate: Rectangle {
            id: bar
            required property int index
            width: 22
            height: 3
            radius: 2
            color: Qt.rgba(1, 1, 1, 0.26)
            Rectangle {
                visible: bar.index === indicator.currentIndex
                width: bar.width * (indicator.focused ? indicator.progress : 1)
                height: bar.height
                radius: 2
                color: "white"
            }
        }
    }
}
