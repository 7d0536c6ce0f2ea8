// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import Ostrel.Core
import Ostrel.Design
import Ostrel.Launcher

// A title's overview on a phone: the read-more text between the page's side margins.
Item {
    id: overview
    property string text
    property string textName
    property string toggleName
    property real sideMargin: 0
    implicitHeight: expandable.implicitHeight

    ExpandableText {
        id: expandable
        x: overview.sideMargin
        width: overview.width - 2 * overview.sideMargin
        text: overview.text
        readMoreLabel: L10n.text("Read more", "Lire la suite")
        readLessLabel: L10n.text("Read less", "Réduire")
        textName: overview.textName
        toggleName: overview.toggleName
    }
}
