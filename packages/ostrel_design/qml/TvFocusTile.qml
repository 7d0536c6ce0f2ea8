// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import Ostrel.Design.Focus

// Its content as a focusable row of "tv-page": not an entry point, never autofocused.
FocusableRow {
    isEntryPoint: false
    autofocus: false
}
