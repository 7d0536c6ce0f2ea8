// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import Ostrel.Design.Focus

// A card of a page: always an entry point of "tv-page", entered ahead of plain tiles when its
// priority is higher.
FocusableTile {
    region: "tv-page"
    focusScale: 1
    showHighlight: true
    padding: 0
    isEntryPoint: true
    handOffOnRemove: true
}
