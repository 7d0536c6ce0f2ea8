// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import Ostrel.Core
import Ostrel.Design
import Ostrel.Titles
import Ostrel.Launcher

// The "Cast" section of a details page.
DetailsSectionShell {
    id: castSection
    // [{name, character, photo}]
    required property var entries
    property bool tv: false
    property bool mobile: false
    objectName: "detail:cast"
    visible: castSection.entries.length > 0
    spacing: 12
    title: L10n.text("Cast", "Casting")
    titleFont: castSection.tv ? Theme.title1.font : Theme.title2.font
    titleHeight: castSection.tv ? 48 : -1
    CastStrip {
        objectName: "detail:cast-strip"
        width: castSection.width
        height: implicitHeight
        entries: castSection.entries
        compact: castSection.mobile
        desktop: !castSection.tv && !castSection.mobile
    }
}
