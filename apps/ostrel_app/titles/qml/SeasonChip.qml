// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import Ostrel.Design

// One season of a series page's season strip: a pill with the season's name, filled white
// while it is the season shown; on TV a white ring marks the focus.
DesignButton {
    id: chip
    property string label
    property bool selected: false
    property string surface: "desktop"
    readonly property bool tv: chip.surface === "tv"
    kind: "tonal"
    radius: height / 2
    fill: chip.selected ? Theme.textPrimary : Theme.white08
    foreground: chip.selected ? Theme.backdrop : Theme.textPrimary
    borderColor: chip.focused && chip.tv ? "white" : "transparent"
    borderWidth: chip.focused && chip.tv ? 2.5 : 0
    text: chip.label
}
