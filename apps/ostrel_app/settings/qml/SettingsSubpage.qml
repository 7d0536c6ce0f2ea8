// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import Ostrel.Core
import Ostrel.Design

// The frame of a settings sub-page: its header (on desktop and mobile the back control with the
// back label, the title and the actions; on TV, where the remote's Back key goes back, the title
// and the actions), and the page's body under it. The back control goes back in the page stack,
// or says `back` when the page handles it.
Column {
    id: frame

    property string title
    property string titleKey: "settings-subpage:title"
    property string backLabel
    property string backKey: "settings-subpage:back"
    // The page stack's navigator, for the default back.
    property var navigator: null
    property bool handlesBack: false
    property font titleFont: Theme.headline2.font
    default property alias body: holder.data
    property alias headerActions: actions.data

    signal back()

    function goBack() {
        if (frame.handlesBack)
            frame.back()
        else if (frame.navigator)
            frame.navigator.back()
    }

    readonly property bool backShown: !Theme.tv && frame.backLabel.length > 0

    spacing: 0

    // With a way back (desktop and mobile), the page header: the back control with the back
    // label where it fits, the title centred when it is short enough, the actions at the end.
    PageHeader {
        id: header
        objectName: "settings-subpage:header"
        visible: frame.backShown
        width: frame.width
        height: visible ? implicitHeight : 0
        title: frame.title
        titleKey: frame.backShown ? frame.titleKey : ""
        backLabel: frame.backLabel
        backKey: frame.backKey
        onBack: frame.goBack()

        Item {
            id: headerTrail
            width: childrenRect.width
            height: childrenRect.height
        }
    }
    // Without one (TV, the desktop split view), the title alone with the actions at its end.
    Item {
        id: titleRow
        visible: !frame.backShown
        width: frame.width
        height: visible ? Math.max(titleText.implicitHeight, rowTrail.childrenRect.height) : 0
        Text {
            id: titleText
            textFormat: Text.PlainText
            objectName: frame.backShown ? "" : frame.titleKey
            width: parent.width - rowTrail.childrenRect.width - (rowTrail.childrenRect.width > 0 ? 12 : 0)
            wrapMode: Text.Wrap
            text: frame.title
            font: frame.titleFont
            color: Theme.textPrimary
        }
        Item {
            id: rowTrail
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            width: childrenRect.width
            height: childrenRect.height
        }
    }
    Item {
        id: actions
        parent: frame.backShown ? headerTrail : rowTrail
        width: childrenRect.width
        height: childrenRect.height
    }
    Item { width: 1; height: 12 }
    Column {
        id: holder
        width: frame.width
        spacing: 0
    }
}
