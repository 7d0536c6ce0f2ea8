// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import QtQuick.Controls.Basic
import Ostrel.Core
import Ostrel.Design

// A title to resume: its backdrop (else poster) at 16:9 with what is left and how far it went,
// its title and a meta line. A click resumes; the secondary button or the Menu key opens
// "More Info" and "Clear progress". On a phone the picture carries a play mark and an info
// button, the line under the title names the episode, and a long press clears the progress.
HomeRowCard {
    id: card

    // A continue entry of the home (desktop, TV), or on a phone a ContinueEntry.
    required property var entry
    property real cardWidth: 304
    property bool busy: false
    property bool phone: false
    // Lit by a focus wrapper around it (the TV tiles), as by its own focus.
    property bool tileFocused: false
    readonly property bool lit: card.highlighted || card.tileFocused

    signal activated(var entry)
    signal moreInfo(var entry)
    signal clearProgress(var entry)

    objectName: "continue:" + card.entry.contentId
    implicitWidth: card.cardWidth
    implicitHeight: card.phone ? thumb.height + 6 + titleLine.implicitHeight + (metaLine.visible ? metaLine.implicitHeight : 0)
                               : thumb.height + 10 + titleLine.implicitHeight + 2 + metaLine.implicitHeight
    pressScale: card.phone
    semanticLabel: card.entry.title || ""
    scrollIntoViewOnFocus: true
    hasSecondaryAction: true
    onActivate: card.activated(card.entry)
    onSecondaryAction: card.phone ? card.clearProgress(card.entry) : menu.visible = !menu.visible
    Keys.onMenuPressed: (event) => {
        menu.visible = !menu.visible
        event.accepted = true
    }

    Rectangle {
        id: thumb
        width: card.cardWidth
        height: card.cardWidth * 9 / 16
        radius: card.phone ? 14 : 12
        clip: true
        gradient: Gradient {
            orientation: Gradient.Horizontal
            GradientStop { position: 0; color: "#171923" }
            GradientStop { position: 1; color: "#090B11" }
        }
        scale: card.lit && !Theme.reduceMotion && !card.phone ? 1.03 : 1
        Behavior on scale { NumberAnimation { duration: Theme.reduceMotion ? 0 : 120 } }

        ArtworkImage {
            anchors.fill: parent
            readonly property string image: (card.phone ? card.entry.thumbnailUrl : card.entry.image) || ""
            visible: image.length > 0
            source: image
        }
        Rectangle {
            anchors.fill: parent
            visible: !card.phone && (card.entry.subtitle || "").length > 0
            gradient: Gradient {
                GradientStop { position: 0.45; color: Qt.rgba(0.04, 0.04, 0.06, 0) }
                GradientStop { position: 1.0; color: Qt.rgba(0.04, 0.04, 0.06, 0.85) }
            }
        }
        Text {
            textFormat: Text.PlainText
            visible: !card.phone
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
            objectName: "continue-progress"
            visible: card.phone || card.entry.progress >= 0
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            anchors.leftMargin: card.phone ? 0 : 11
            anchors.rightMargin: card.phone ? 0 : 11
            anchors.bottomMargin: card.phone ? 0 : 9
            height: 3
            value: Math.max(0, card.entry.progress)
        }
        // The phone's play mark, a spinner in its place while the stream is being found.
        Rectangle {
            objectName: "continue-play"
            visible: card.phone
            anchors.centerIn: parent
            width: 34
            height: 34
            radius: 17
            color: Qt.rgba(0, 0, 0, 0.4)
            Icon {
                visible: !card.busy
                anchors.centerIn: parent
                width: 22
                height: 22
                name: "icon.play"
                color: "white"
            }
            LoadingIndicator {
                visible: card.busy
                anchors.centerIn: parent
                width: 22
                height: 22
            }
        }
        ClickableCard {
            id: info
            objectName: "continue-info"
            visible: card.phone
            anchors.top: parent.top
            anchors.right: parent.right
            anchors.margins: 6
            width: 26
            height: 26
            Rectangle {
                anchors.fill: parent
                radius: 13
                color: Qt.rgba(0, 0, 0, 0.4)
                Icon {
                    anchors.centerIn: parent
                    width: 15
                    height: 15
                    name: "icon.info"
                    color: "white"
                }
            }
            // Takes the tap for itself, so the card under it does not resume as well.
            TapHandler {
                gesturePolicy: TapHandler.ReleaseWithinBounds
                onTapped: card.moreInfo(card.entry)
            }
            ToolTip.visible: info.hovered
            ToolTip.delay: 450
            ToolTip.text: L10n.text("View details", "Voir les détails")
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
            visible: card.busy && !card.phone
            color: Qt.rgba(0, 0, 0, 0.45)
            LoadingIndicator { anchors.centerIn: parent; width: 28; height: 28 }
        }
    }

    Text {
        id: titleLine
        textFormat: Text.PlainText
        anchors.top: thumb.bottom
        anchors.topMargin: card.phone ? 6 : 10
        width: card.cardWidth
        text: card.entry.title || ""
        font.family: Theme.label2.font.family
        font.pixelSize: Theme.label2.font.pixelSize
        font.weight: card.phone ? Font.DemiBold : Theme.label2.font.weight
        color: card.lit ? "white" : Theme.white70
        elide: Text.ElideRight
    }
    Text {
        id: metaLine
        textFormat: Text.PlainText
        visible: !card.phone || metaLine.text.length > 0
        anchors.top: titleLine.bottom
        anchors.topMargin: card.phone ? 0 : 2
        width: card.cardWidth
        text: (card.phone ? card.entry.subtitle : card.entry.meta) || ""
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
