// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import Ostrel.Core
import Ostrel.Launcher

// The desktop "More like this": the home's catalogue rail of the similar titles, inside the
// page's side margin.
CatalogRail {
    id: rail
    property real sideMargin: 32
    signal opened(var item)
    railKey: "more-like-this"
    title: L10n.text("More like this", "Dans le même genre")
    horizontalInset: rail.sideMargin
    onActivate: (item) => rail.opened(item)
}
