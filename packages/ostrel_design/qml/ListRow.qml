// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import Ostrel.Design
import Ostrel.Design.Focus

// One row of a settings group: optional leading item, the title with an optional subtitle,
// optional trailing item and a divider. A focusable row of "tv-page": the TV focus frame on
// TV, a hover fill elsewhere; the activation keys and a tap say `activated`.
FocusableRow {
    id: row

    property string title
    property string subtitle
    property bool divider: false
    property color titleColor: enabled ? Theme.textPrimary : Theme.white40
    property Component leading
    property Component trailing

    radius: Theme.tv ? 12 : 0
    implicitWidth: 320
    implicitHeight: Math.max(Theme.tv ? 60 : 52, texts.implicitHeight + 20)

    Item {
        width: row.width
        height: row.height

        Loader {
            id: lead
            active: row.leading !== null
            sourceComponent: row.leading
            x: 16
            anchors.verticalCenter: parent.verticalCenter
        }

        Column {
            id: texts
            x: lead.active ? lead.x + lead.width + 12 : 16
            width: trail.x - x - 12
            anchors.verticalCenter: parent.verticalCenter
            spacing: 2

            Text {
                textFormat: Text.PlainText
                objectName: "list-row:title"
                width: parent.width
                text: row.title
                elide: Text.ElideRight
                color: row.titleColor
                font: Theme.body1.font
            }
            Text {
                textFormat: Text.PlainText
                width: parent.width
                visible: row.subtitle.length > 0
                text: row.subtitle
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
                color: Theme.white70
                font: Theme.body3.font
            }
        }

        Loader {
            id: trail
            active: row.trailing !== null
            sourceComponent: row.trailing
            x: parent.width - 16 - (active ? width : 0)
            anchors.verticalCenter: parent.verticalCenter
        }

        Rectangle {
            visible: row.divider
            x: 16
            width: parent.width - 16
            anchors.bottom: parent.bottom
            height: 1
            color: Theme.white08
        }
    }
}
