// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import Ostrel.Design

// The wordmark in a box `height` high and 2.042 × as wide, held at its left edge.
Item {
    id: logo

    property string tone: "color"

    implicitHeight: 34
    implicitWidth: height * 2.042016806722689

    BrandWordmark {
        anchors.fill: parent
        tone: logo.tone
        alignment: Image.AlignLeft
    }
}
