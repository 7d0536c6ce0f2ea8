// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

pragma Singleton
import QtQuick

// Sizes the details pages share between their layouts and loading views.
QtObject {
    // The TV title area: 0.63 of the height, 340 to 700. An unbounded or unknown height (a
    // view inside a scroll parent) takes the screen's instead.
    function tvHeroHeight(height, screenHeight) {
        const h = isFinite(height) && height > 0 ? height : screenHeight
        return Math.max(340, Math.min(700, 0.63 * h))
    }
    // The phone's side margin: 16, plus half of what a wide screen has beyond 760, so the
    // content never grows wider than 760.
    function detailsSidePadding(width) {
        return 16 + Math.max(0, (width - 760) / 2)
    }
    // A row of poster cards: its caption's title and subtitle lines (1.6 each), the 265 of the
    // poster and the 2 between them.
    function homeHeroHeight(titleSize, subtitleSize) {
        return titleSize * 1.6 + 265 + 2 + subtitleSize * 1.6
    }
}
