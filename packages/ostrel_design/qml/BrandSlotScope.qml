// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick

// What the brand slots inside it read: whether the app is loading (they show the loader) and
// the status lines of their long-press tooltip.
Item {
    readonly property bool isBrandSlotScope: true
    property bool loading: false
    property var statusLines: []
}
