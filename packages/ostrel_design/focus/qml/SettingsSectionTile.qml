// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import Ostrel.Design.Focus

// A row of the settings-style screens: leading element, title and subtitle, then a trailing
// element or a chevron; a thin divider below unless it is the last row.
FocusableTile {
    id: section

    property string title
    property string subtitle
    property Component leading
    property Component trailing
    property bool showChevron: true
    property bool isLast: false
    // A destructive row's title stands out in its own colour.
    property color titleColor: FocusLook.textColor

    region: "tv-page"
    focusScale: 1
    radius: section.tvSurface ? FocusLook.sectionRadius : 0
    showHighlight: section.tvSurface
    showRing: section.tvSurface
    bottomPadding: isLast ? 0 : 1
    implicitHeight: line.implicitHeight + 28 + bottomPadding
    implicitWidth: line.implicitWidth + 32

    Rectangle {
        parent: section
        z: -1
        anchors.fill: parent
        anchors.bottomMargin: section.bottomPadding
        visible: !section.tvSurface
        color: sectionHover.hovered ? FocusLook.hoverColor : "transparent"

        Behavior on color {
            ColorAnimation {
                duration: FocusLook.hoverDuration
            }
        }
    }

    HoverHandler {
        id: sectionHover
        cursorShape: Qt.PointingHandCursor
    }

    Row {
        id: line
        x: 16
        y: 14
        width: section.width - 32 - section.leftPadding - section.rightPadding
        spacing: 0

        Loader {
            id: leadingLoader
            objectName: "section-leading"
            sourceComponent: section.leading
            active: section.leading !== null
            // An unloaded slot keeps the width of what it held: the row leaves it out.
            visible: active
            anchors.verticalCenter: parent.verticalCenter
        }

        Item {
            width: leadingLoader.active ? 14 : 0
            height: 1
        }

        Column {
            anchors.verticalCenter: parent.verticalCenter
            width: line.width - (leadingLoader.active ? leadingLoader.width + 14 : 0) - end.width
            spacing: 2

            Text {
                textFormat: Text.PlainText
                objectName: "section-title"
                width: parent.width
                text: section.title
                color: section.titleColor
                font.family: FocusLook.textFamily
                font.pixelSize: FocusLook.titleSize
                font.weight: Font.Medium
                elide: Text.ElideRight
            }

            Text {
                textFormat: Text.PlainText
                objectName: "section-subtitle"
                width: parent.width
                visible: section.subtitle.length > 0
                text: section.subtitle
                color: FocusLook.subtitleColor
                font.family: FocusLook.textFamily
                font.pixelSize: FocusLook.bodySize
                elide: Text.ElideRight
            }
        }

        Row {
            id: end
            anchors.verticalCenter: parent.verticalCenter

            Item {
                width: trailingLoader.active ? 8 : 0
                height: 1
            }

            Loader {
                id: trailingLoader
                objectName: "section-trailing"
                sourceComponent: section.trailing
                active: section.trailing !== null
            }

            Text {
                textFormat: Text.PlainText
                objectName: "section-chevron"
                visible: !trailingLoader.active && section.showChevron
                width: 20
                horizontalAlignment: Text.AlignHCenter
                text: "›"
                color: FocusLook.chevronColor
                font.pixelSize: 24
            }
        }
    }

    Rectangle {
        objectName: "section-divider"
        parent: section
        visible: !section.isLast
        x: 16
        width: section.width - 32
        height: 1
        anchors.bottom: parent.bottom
        color: FocusLook.dividerColor
    }
}
