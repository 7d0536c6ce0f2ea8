// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import Ostrel.Design.Focus

// A focus element around its child, never autofocused; it draws the focus ring while focused
// and the child can bind to `focused` for its own focused look.
FocusableTile {
    autofocus: false
    showHighlight: false
    focusScale: 1
}
