// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick

// Marks the TV overlay: dialogs inside it put their focus on their safe choice.
FocusScope {
    readonly property bool isTvOverlayScope: true
}
