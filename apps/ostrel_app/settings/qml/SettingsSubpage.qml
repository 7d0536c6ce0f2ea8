// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import Ostrel.Core
import Ostrel.Design
import Ostrel.Design.Focus

// The frame of a settings sub-page: above the title, the back control with the back label
// (desktop and mobile; on TV the remote's Back key goes back), optional header actions beside
// the title, and the page's body under it. The back control goes back in the page stack, or
// says `back` when the page handles it.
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

    spacing: 0

    FocusableRow {
        id: backControl
        objectName: frame.backKey
        visible: !Theme.tv && frame.backLabel.length > 0
        radius: 8
        padding: 0
        isEntryPoint: false
        onActivated: frame.goBack()
        Accessible.name: Motion.text("Back to " + frame.backLabel, "Retour à " + frame.backLabel)

        Row {
            topPadding: 4
            bottomPadding: 4
            rightPadding: 6
            spacing: 4
            Icon {
                anchors.verticalCenter: parent.verticalCenter
                width: 14
                height: 14
                name: "icon.back"
                color: Theme.white70
            }
            Text {
                textFormat: Text.PlainText
                anchors.verticalCenter: parent.verticalCenter
                text: frame.backLabel
                font: Theme.label2.font
                color: Theme.white70
            }
        }
    }
    Item {
        width: frame.width
        height: Math.max(titleText.implicitHeight, actions.childrenRect.height)
        Text {
            id: titleText
            textFormat: Text.PlainText
            objectName: frame.titleKey
            width: parent.width - actions.childrenRect.width - (actions.childrenRect.width > 0 ? 12 : 0)
            wrapMode: Text.Wrap
            text: frame.title
            font: frame.titleFont
            color: Theme.textPrimary
        }
        Item {
            id: actions
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            width: childrenRect.width
            height: childrenRect.height
        }
    }
    Item { width: 1; height: 12 }
    Column {
        id: holder
        width: frame.width
        spacing: 0
    }
}
