// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import Ostrel.Design
import Ostrel.Design.Focus

// A full-width strip, 44 high: the search's progress line or its summary of sources. It can
// be tapped (`actionable`, and not busy) to open what it sums up.
FocusableRow {
    id: strip

    property string title
    property string subtitle
    property bool actionable: false
    property bool busy: false
    readonly property bool tappable: actionable && !busy

    enabled: tappable
    radius: 14
    implicitWidth: 360
    implicitHeight: 44

    Rectangle {
        width: strip.width
        height: strip.height
        radius: 14
        color: Theme.white04

        Icon {
            id: lead
            x: 12
            anchors.verticalCenter: parent.verticalCenter
            width: 16
            height: 16
            name: strip.busy ? "icon.search" : "icon.source"
            color: Theme.white70
        }
        Text {
            id: titleText
            textFormat: Text.PlainText
            x: lead.x + lead.width + 8
            anchors.verticalCenter: parent.verticalCenter
            width: parent.width - x - 12 - (sub.visible ? sub.width + 8 : 0) - (chevron.visible ? chevron.width + 4 : 0)
            text: strip.title
            font.family: Theme.body3.font.family
            font.pixelSize: Theme.body3.font.pixelSize
            font.weight: 600
            color: Theme.white70
            wrapMode: Text.Wrap
            maximumLineCount: 2
            elide: Text.ElideRight
        }
        Text {
            id: sub
            textFormat: Text.PlainText
            visible: !strip.busy && strip.subtitle.length > 0
            anchors.right: chevron.visible ? chevron.left : parent.right
            anchors.rightMargin: chevron.visible ? 4 : 12
            anchors.verticalCenter: parent.verticalCenter
            text: strip.subtitle
            font: Theme.body3.font
            color: Theme.white70
            maximumLineCount: 2
        }
        Icon {
            id: chevron
            visible: strip.tappable
            anchors.right: parent.right
            anchors.rightMargin: 12
            anchors.verticalCenter: parent.verticalCenter
            width: 18
            height: 18
            name: "icon.chevron-right"
            color: Theme.white70
        }
    }
}
