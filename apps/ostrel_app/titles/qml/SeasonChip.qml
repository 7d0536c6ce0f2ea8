// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import Ostrel.Design

// One season of a desktop or phone series page's season strip: a pill with the season's name,
// filled white while it is the season shown.
DesignButton {
    id: chip
    property string label
    property bool selected: false
    kind: "tonal"
    radius: height / 2
    fill: chip.selected ? Theme.textPrimary : Theme.white08
    foreground: chip.selected ? Theme.backdrop : Theme.textPrimary
    text: chip.label
}
