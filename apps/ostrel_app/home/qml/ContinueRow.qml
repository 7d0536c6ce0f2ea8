// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

pragma ComponentBehavior: Bound
import QtQuick
import Ostrel.Core
import Ostrel.Design
import Ostrel.Launcher
import Ostrel.Home

// The phone's row of titles to resume: its heading, then cards of 150 (264 on a window whose
// shortest side is 600 or more) at 16:9 over their title, 12 apart. Each action names the card
// by its place in the row.
FocusScope {
    id: row

    property string title
    // ContinueEntry values, in the row's order.
    property var entries: []

    signal activate(int index)
    signal secondary(int index)
    signal info(int index)

    readonly property real cardWidth: ScreenHelpers.isWideLayout(row.Window.width, row.Window.height) ? 264 : 150
    readonly property alias list: list

    objectName: "home:row:continue"
    implicitHeight: heading.implicitHeight + 12 + list.height

    Text {
        id: heading
        objectName: "home:row:continue:title"
        textFormat: Text.PlainText
        x: 16
        width: row.width - 16 - 12
        text: row.title
        wrapMode: Text.WordWrap
        maximumLineCount: 2
        elide: Text.ElideRight
        font.family: Theme.title2.font.family
        font.pixelSize: Theme.title2.font.pixelSize
        font.weight: Font.Bold
        color: Theme.textPrimary
    }

    CardRow {
        id: list
        y: heading.implicitHeight + 12
        width: row.width
        height: row.cardWidth * 9 / 16 + 46
        leftMargin: 16
        rightMargin: 16
        spacing: 12
        cacheBuffer: 3 * row.cardWidth
        boundsBehavior: Flickable.DragAndOvershootBounds
        clip: false
        focus: true
        keyNavigationEnabled: true
        highlightFollowsCurrentItem: false
        model: row.entries
        delegate: ContinueCard {
            required property var modelData
            required property int index
            entry: modelData
            cardWidth: row.cardWidth
            phone: true
            busy: modelData.resolving
            onActivated: row.activate(index)
            onMoreInfo: row.info(index)
            onClearProgress: row.secondary(index)
            onActiveFocusChanged: if (activeFocus) list.currentIndex = index
        }
    }
}
