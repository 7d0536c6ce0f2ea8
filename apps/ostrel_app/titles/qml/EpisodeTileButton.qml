// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import Ostrel.Design

// A season chip of the TV season strip: a pill with its label, filled white while selected,
// ringed in white while it holds the focus.
DesignButton {
    id: chip
    property string label
    property bool selected: false
    kind: "tonal"
    radius: height / 2
    fill: chip.selected ? Theme.textPrimary : Theme.white08
    foreground: chip.selected ? Theme.backdrop : Theme.textPrimary
    borderColor: chip.focused ? "white" : "transparent"
    borderWidth: chip.focused ? 2.5 : 0
    text: chip.label
}
