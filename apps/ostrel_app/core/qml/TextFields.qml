// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

pragma Singleton
import QtQuick

// Field helpers shared by the forms and pickers of every area.
QtObject {
    // Empties a field as if nothing had been typed: no text, the caret at the start and nothing
    // half-composed left with the input method. Takes a design text field or a bare text input.
    function clearTextField(field) {
        const input = field && field.input ? field.input : field
        if (!input)
            return
        input.clear()
        input.cursorPosition = 0
    }
}
