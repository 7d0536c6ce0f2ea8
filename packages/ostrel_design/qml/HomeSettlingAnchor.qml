// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import Ostrel.Design.Focus

// An invisible focus point that is the entry of "tv-page" (priority 100) while a page has
// nothing focusable yet, so focus stays in the page instead of falling back to the rail.
FocusableTile {
    region: "tv-page"
    isEntryPoint: true
    entryPriority: 100
    handOffOnRemove: false
    autofocus: true
    focusScale: 1
    showHighlight: false
    showRing: false
    padding: 0
    radius: 18
    width: 0
    height: 0
}
