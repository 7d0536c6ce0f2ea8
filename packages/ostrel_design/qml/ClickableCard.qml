// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick

// A card or button under the pointer: its content binds to `hovered`, and the pointer shows
// that a click does something.
HoverBuilder {
    cursorShape: Qt.PointingHandCursor
}
