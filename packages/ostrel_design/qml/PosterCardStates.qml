// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQml

// What a pressable surface tells the card drawn on it: pointer over it, keyboard focus in it,
// pointer or key held down on it.
QtObject {
    property bool hovered: false
    property bool focused: false
    property bool pressed: false
}
