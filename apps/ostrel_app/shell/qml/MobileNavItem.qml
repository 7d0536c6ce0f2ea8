// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import QtQuick.Templates as T
import Ostrel.Design
import Ostrel.Design.Focus

// One destination of the phone's bottom navigation: its icon over its label, white when
// selected; a tap (or activation by keys) asks to go there.
FocusItemCore {
    id: tab

    property string label
    property string icon
    property string selectedIcon: tab.icon
    property bool selected: false

    signal tap()

    height: 56
    activeFocusOnTab: true
    onActivated: tab.tap()
    // A sheet over the bar lies in the window's overlay and takes the tap, but pointer
    // handlers under it still see the press: such a tap is not the tab's.
    property bool pressCovered: false
    TapHandler {
        id: tabTap
        onPressedChanged: if (tabTap.pressed) {
            const overlay = tab.T.Overlay.overlay
            const p = overlay ? tab.mapToItem(overlay, tabTap.point.position.x, tabTap.point.position.y) : null
            tab.pressCovered = overlay !== null && overlay.childAt(p.x, p.y) !== null
        }
        onTapped: if (!tab.pressCovered) tab.activated()
    }

    Rectangle {
        anchors.fill: parent
        radius: 22
        color: tab.focused ? Theme.white08 : "transparent"
    }
    Column {
        anchors.centerIn: parent
        spacing: 2
        Icon {
            anchors.horizontalCenter: parent.horizontalCenter
            width: 22
            height: 22
            name: tab.selected ? tab.selectedIcon : tab.icon
            color: tab.selected ? "white" : Theme.white70
        }
        Text {
            textFormat: Text.PlainText
            anchors.horizontalCenter: parent.horizontalCenter
            text: tab.label
            color: tab.selected ? "white" : Theme.white70
            font.pixelSize: 12
            font.weight: Font.DemiBold
        }
    }
}
