// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import Ostrel.Core
import Ostrel.Design
import Ostrel.Titles
import Ostrel.Launcher

// The "Cast" section of a desktop or phone details page.
DetailsSectionShell {
    id: castSection
    // [{name, character, photo}]
    required property var entries
    property bool mobile: false
    objectName: "detail:cast"
    visible: castSection.entries.length > 0
    spacing: 12
    title: L10n.text("Cast", "Casting")
    CastStrip {
        objectName: "detail:cast-strip"
        width: castSection.width
        height: implicitHeight
        entries: castSection.entries
        compact: castSection.mobile
        desktop: !castSection.mobile
    }
}
