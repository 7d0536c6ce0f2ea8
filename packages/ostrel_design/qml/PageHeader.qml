// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import Ostrel.Design
import Ostrel.Design.Focus

// A page's header row, 52 high: the back button (arrow, and the parent page's name when it
// fits in half of the room left), the title centred when it takes at most 60 % of the width
// (else under the row, in up to two lines), and the trailing element.
Item {
    id: header

    property string title
    property string backLabel
    property string backKey: "page-header:back"
    // The title's key, on whichever of its two places shows it.
    property string titleKey: "page-header:title"
    default property alias trailing: trail.data

    signal back()

    readonly property font inlineTitleFont: Qt.font({ family: Theme.title2.font.family, pixelSize: Theme.title2.font.pixelSize, weight: 600 })
    readonly property real titleWidth: Math.min(DesignText.textWidth(title, inlineTitleFont), width)
    readonly property bool titleInline: titleWidth <= 0.6 * width
    readonly property real labelRoom: (width - (titleInline ? titleWidth : 0)) / 2
    readonly property bool labelShown: backLabel.length > 0
        && DesignText.textWidth(backLabel, Theme.body2.font) + 28 + 12 <= labelRoom
    readonly property string backName: backLabel.length > 0
        ? Motion.text("Back to " + backLabel, "Retour à " + backLabel) : Motion.text("Back", "Retour")

    implicitHeight: 52 + (titleInline ? 0 : under.implicitHeight + 10)

    Item {
        id: row
        width: header.width
        height: 52

        FocusableRow {
            id: backButton
            objectName: header.backKey
            focusId: header.backKey
            anchors.verticalCenter: parent.verticalCenter
            radius: 12
            padding: 0
            isEntryPoint: false
            onActivated: header.back()
            Accessible.name: header.backName

            Item {
                width: backRow.width + 16
                height: backRow.height + 12
                Row {
                    id: backRow
                    x: 8
                    y: 6
                    spacing: 4
                    Icon {
                        anchors.verticalCenter: parent.verticalCenter
                        width: 16
                        height: 16
                        name: "icon.back"
                        color: Theme.white70
                        transform: Scale {
                            origin.x: 8
                            xScale: header.LayoutMirroring.enabled ? -1 : 1
                        }
                    }
                    Text {
                        textFormat: Text.PlainText
                        objectName: "page-header:back-label"
                        visible: header.labelShown
                        anchors.verticalCenter: parent.verticalCenter
                        width: Math.min(implicitWidth, header.labelRoom - 28)
                        text: header.backLabel
                        font: Theme.body2.font
                        color: Theme.white70
                        elide: Text.ElideRight
                        maximumLineCount: 1
                    }
                }
            }
        }

        Text {
            textFormat: Text.PlainText
            objectName: header.titleInline ? header.titleKey : ""
            visible: header.titleInline
            anchors.centerIn: parent
            text: header.title
            font: header.inlineTitleFont
            color: Theme.textPrimary
            maximumLineCount: 1
            Accessible.role: Accessible.Heading
        }

        Item {
            id: trail
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            width: Math.max(44, childrenRect.width)
            height: Math.max(1, childrenRect.height)
        }
    }

    StatusText {
        id: under
        objectName: header.titleInline ? "" : header.titleKey
        visible: !header.titleInline
        y: 52 + 6
        width: header.width
        text: header.title
        font: Qt.font({ family: Theme.headline3.font.family, pixelSize: Theme.headline3.font.pixelSize, weight: 700, letterSpacing: Theme.headline3.font.letterSpacing })
        maximumLineCount: 2
        Accessible.role: Accessible.Heading
    }
}
