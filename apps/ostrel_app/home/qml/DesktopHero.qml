// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick

// The desktop hero: `scrolledAway` once the page (a Flickable it is given) has scrolled past
// 60 % of the hero's height.
Item {
    id: hero

    property Flickable pageScroll
    readonly property bool scrolledAway: hero.pageScroll ? hero.pageScroll.contentY > hero.height * 0.6 : false
}
