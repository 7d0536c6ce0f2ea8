// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import Ostrel.Core
import Ostrel.Design

// A title to resume: its backdrop (else poster) at 16:9 with what is left and how far it went,
// its title and a meta line. A click resumes; the secondary button or the Menu key opens
// "More Info" and "Clear progress".
PressableSurface {
    id: card

    required property var entry
    property real cardWidth: 304
    property bool busy: false
    // Lit by a focus wrapper around it (the TV tiles), as by its own focus.
    property bool tileFocused: false
    readonly property bool lit: card.highlighted || card.tileFocused

    signal activated(var entry)
    signal moreInfo(var entry)
    signal clearProgress(var entry)

    objectName: "continue:" + card.entry.contentId
    implicitWidth: card.cardWidth
    implicitHeight: thumb.height + 10 + titleLine.implicitHeight + 2 + metaLine.implicitHeight
    semanticLabel: card.entry.title || ""
    scrollIntoViewOnFocus: true
    hasSecondaryAction: true
    onActivate: card.activated(card.entry)
    onSecondaryAction: menu.visible = !menu.visible
    Keys.onMenuPressed: (event) => {
        menu.visible = !menu.visible
        event.accepted = true
    }

    Rectangle {
        id: thumb
        width: card.cardWidth
        height: card.cardWidth * 9 / 16
        radius: 12
        clip: true
        gradient: Gradient {
            orientation: Gradient.Horizontal
            GradientStop { position: 0; color: "#171923" }
            GradientStop { position: 1; color: "#090B11" }
        }
        scale: card.lit && !Theme.reduceMotion ? 1.03 : 1
        Behavior on scale { NumberAnimation { duration: Theme.reduceMotion ? 0 : 120 } }

        ArtworkImage {
            anchors.fill: parent
            visible: (card.entry.image || "").length > 0
            source: card.entry.image || ""
        }
        Rectangle {
            anchors.fill: parent
            visible: (card.entry.subtitle || "").length > 0
            gradient: Gradient {
                GradientStop { position: 0.45; color: Qt.rgba(0.04, 0.04, 0.06, 0) }
                GradientStop { position: 1.0; color: Qt.rgba(0.04, 0.04, 0.06, 0.85) }
            }
        }
        Text {
            textFormat: Text.PlainText
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            anchors.leftMargin: 11
            anchors.rightMargin: 11
            anchors.bottomMargin: card.entry.progress >= 0 ? 18 : 10
            text: card.entry.subtitle || ""
            font.pixelSize: 12
            font.weight: Font.Bold
            color: Qt.rgba(1, 1, 1, 0.95)
            elide: Text.ElideRight
        }
        ProgressBarThin {
            visible: card.entry.progress >= 0
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            anchors.leftMargin: 11
            anchors.rightMargin: 11
            anchors.bottomMargin: 9
            height: 3
            value: Math.max(0, card.entry.progress)
        }
        Rectangle {
            anchors.fill: parent
            radius: 12
            color: "transparent"
            border.width: card.focused || card.tileFocused ? 3 : 0
            border.color: "white"
        }
        Rectangle {
            anchors.fill: parent
            visible: card.busy
            color: Qt.rgba(0, 0, 0, 0.45)
            LoadingIndicator { anchors.centerIn: parent; width: 28; height: 28 }
        }
    }

    Text {
        id: titleLine
        textFormat: Text.PlainText
        anchors.top: thumb.bottom
        anchors.topMargin: 10
        width: card.cardWidth
        text: card.entry.title || ""
        font: Theme.label2.font
        color: card.lit ? "white" : Theme.white70
        elide: Text.ElideRight
    }
    Text {
        id: metaLine
        textFormat: Text.PlainText
        anchors.top: titleLine.bottom
        anchors.topMargin: 2
        width: card.cardWidth
        text: card.entry.meta || ""
        font: Theme.body3.font
        color: Theme.white40
        elide: Text.ElideRight
    }

    Rectangle {
        id: menu
        objectName: "continue-menu:" + card.entry.contentId
        visible: false
        z: 5
        anchors.right: thumb.right
        anchors.top: thumb.top
        anchors.margins: 8
        width: menuColumn.implicitWidth + 8
        height: menuColumn.implicitHeight + 8
        radius: 10
        color: Theme.surface
        border.color: Theme.white12
        Column {
            id: menuColumn
            anchors.centerIn: parent
            DesignButton {
                objectName: "continue-menu:info"
                kind: "text"
                text: L10n.text("More Info", "Plus d'infos")
                onClicked: { menu.visible = false; card.moreInfo(card.entry) }
            }
            DesignButton {
                objectName: "continue-menu:clear"
                kind: "text"
                text: L10n.text("Clear progress", "Effacer la progression")
                onClicked: { menu.visible = false; card.clearProgress(card.entry) }
            }
        }
    }
}
