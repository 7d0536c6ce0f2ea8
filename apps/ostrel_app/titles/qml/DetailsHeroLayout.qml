// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import Ostrel.Titles

// A desktop hero's title within the box it is given (520 × 112 on a title's page, 460 × 96 in
// the billboard): the logo, else the name, bottom-left; nothing while the logo is still looked
// up, until the logo's short wait is over. The billboard sets the name wider than its logo.
Item {
    id: layout

    property string title
    property string logoUrl
    property bool logoPending: false
    property bool billboard: false

    implicitWidth: 520
    implicitHeight: 112

    // A TitleLogo, or the billboard's own form of it.
    Loader {
        id: form
        anchors.fill: parent
        source: layout.billboard ? "BillboardTitleLogo.qml" : "TitleLogo.qml"
    }
    Binding { target: form.item; property: "logoWidth"; value: layout.width; when: form.item !== null }
    Binding { target: form.item; property: "title"; value: layout.title; when: form.item !== null }
    Binding { target: form.item; property: "logoUrl"; value: layout.logoUrl; when: form.item !== null }
    Binding { target: form.item; property: "logoPending"; value: layout.logoPending; when: form.item !== null }
}
