// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import Ostrel.Sources

// One of the two ways to sign in to the add-on account: e-mail and password, or the auth key.
// Choosing it sets the import's mode, which clears its error.
SignInModeSegment {
    id: chip

    required property StremioImportState flow
    // The auth-key chip; the other is e-mail and password.
    property bool authKeyChip: false

    selected: chip.flow.authKeyMode === chip.authKeyChip
    onActivated: chip.flow.authKeyMode = chip.authKeyChip
}
