// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import Ostrel.Design

// A short note in a page: the optional icon and a balanced text, accent red for the
// "warning" tone, white 70 % for "neutral".
Item {
    id: notice

    property string text
    property string icon
    property string tone: "neutral"
    property real padding: 0
    readonly property color tint: tone === "warning" ? Theme.accentRed : Theme.white70

    implicitWidth: 360
    implicitHeight: Math.max(body.implicitHeight, iconItem.visible ? 18 : 0) + 2 * padding

    Icon {
        id: iconItem
        visible: notice.icon.length > 0
        x: notice.padding
        y: notice.padding + 2
        width: 16
        height: 16
        name: notice.icon
        color: notice.tint
    }
    BalancedText {
        id: body
        x: notice.padding + (iconItem.visible ? 26 : 0)
        y: notice.padding
        width: notice.width - x - notice.padding
        text: notice.text
        font: Theme.body3.font
        lineHeight: 1.45
        color: notice.tint
    }
}
