// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import Ostrel.Design

// The explanation at the top of a TV settings page.
Item {
    id: intro

    property string text

    implicitHeight: body.implicitHeight + 28
    Text {
        id: body
        textFormat: Text.PlainText
        width: intro.width
        wrapMode: Text.Wrap
        text: intro.text
        font: Theme.body1.font
        color: Theme.white70
    }
}
