// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

pragma ComponentBehavior: Bound
import QtQuick
import Ostrel.Core
import Ostrel.Design
import Ostrel.Titles
import Ostrel.Launcher

// The "Cast" section of a details page: on the desktop a rail paged by its edge controls,
// on the phone a titled strip.
Item {
    id: castSection
    // [{name, character, photo}]
    required property var entries
    property bool mobile: false
    // The desktop rail's side margin, where its controls stand.
    property real sideMargin: 0
    objectName: "detail:cast"
    visible: castSection.entries.length > 0
    implicitHeight: castSection.mobile ? shell.implicitHeight : castRail.implicitHeight

    DetailsSectionShell {
        id: shell
        visible: castSection.mobile
        width: castSection.width
        spacing: 12
        title: L10n.text("Cast", "Casting")
        CastStrip {
            objectName: "detail:cast-strip"
            width: castSection.width
            height: implicitHeight
            entries: castSection.mobile ? castSection.entries : []
            compact: true
        }
    }
    PosterScrollRow {
        id: castRail
        objectName: "detail:cast-rail"
        railKey: "cast"
        visible: !castSection.mobile
        width: castSection.width
        title: L10n.text("Cast", "Casting")
        items: castSection.mobile ? [] : castSection.entries
        listHeight: 202
        gap: 20
        edgeInset: castSection.sideMargin
        itemBuilder: CastCard {
            id: person
            required property var modelData
            name: person.modelData.name || ""
            character: person.modelData.character || ""
            photo: person.modelData.photo || ""
            slot: 116
            nameBox: 14 * 1.3
            centred: true
        }
    }
}
