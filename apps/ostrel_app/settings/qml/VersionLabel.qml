// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import Ostrel.Settings

// The app's version, "v1.2.3 (45)", once it is known.
Text {
    textFormat: Text.PlainText
    objectName: "version-label"
    text: version.label
    color: "#B3FFFFFF"
    font.pixelSize: 14

    VersionLabelState { id: version }
}
