// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

pragma ComponentBehavior: Bound

import QtQuick
import Ostrel.Account

// The 30 presets to choose from, in their order, wrapped to the width.
Flow {
    id: grid

    property string selectedKey
    property real tileSize: 62
    // The editor spreads at least four columns over the width; the first-profile page centres.
    property bool spread: true
    property real fixedSpacing: 10

    signal chosen(string key)

    readonly property int columns: Math.max(4, Math.floor(width / 72))
    spacing: spread ? Math.max(6, (width - tileSize * columns) / (columns - 1)) : fixedSpacing
    readonly property real runSpacing: spread ? 12 : fixedSpacing

    Repeater {
        model: AvatarKeys.presetIds
        AvatarChoiceTile {
            required property string modelData
            avatarKey: modelData
            size: grid.tileSize
            selected: modelData === AvatarKeys.normalise(grid.selectedKey)
            onChosen: grid.chosen(modelData)
        }
    }
}
