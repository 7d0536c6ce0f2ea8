// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import QtQuick.Controls.Basic
import Ostrel.Core
import Ostrel.Design
import Ostrel.Design.Focus
import Ostrel.Launcher

// A title to resume: its backdrop (else poster) at 16:9 in a card frame with what is left and how
// far it went, its title and a meta line. A click resumes; the secondary button or the Menu key
// opens "More Info" and "Clear progress", which the active desktop card also offers as two small
// round buttons. On a phone the picture carries a play mark and an info button, the line under
// the title names the episode, and a long press clears the progress.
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
                               : thumb.height + 10 + caption.implicitHeight
    pressScale: card.phone
    semanticLabel: card.entry.title || ""
    scrollIntoViewOnFocus: true
    hasSecondaryAction: true
    // While its stream is being found the desktop's card does not start another search.
    onActivate: if (card.phone || !card.busy) card.activated(card.entry)
    onSecondaryAction: card.phone ? card.clearProgress(card.entry) : menu.visible = !menu.visible
    Keys.onMenuPressed: (event) => {
        menu.visible = !menu.visible
        event.accepted = true
    }

    // On TV the tile around the card draws no ring of its own: the card rings itself inside its
    // edge, and its picture grows and lifts on a shadow while its tile holds the focus.
    readonly property bool tvSurface: TvFocusScope.tv
    readonly property real tvScale: card.lit && !Theme.reduceMotion ? 1.08 : 1

    SoftShadow {
        objectName: "continue-tv-shadow"
        visible: card.tvSurface
        // One pixel of spread beyond the picture.
        x: -1
        y: -1
        width: thumb.width + 2
        height: thumb.height + 2
        radius: thumb.radius + 1
        color: Qt.rgba(0, 0, 0, 0.6)
        blur: 26
        offsetY: 10
        opacity: card.lit ? 1 : 0
        Behavior on opacity {
            NumberAnimation { duration: Motion.motionDuration(120); easing.type: Easing.Bezier; easing.bezierCurve: [0, 0, 0.58, 1, 1, 1] }
        }
        transform: Scale {
            origin.x: thumb.width / 2 + 1
            origin.y: thumb.height / 2 + 1
            xScale: tvGrowth.xScale
            yScale: tvGrowth.xScale
        }
    }

    CardFrame {
        id: thumb
        objectName: "continue-thumb"
        width: card.cardWidth
        height: card.cardWidth * 9 / 16
        radius: card.phone ? 14 : 12
        states: card.phone || card.tvSurface ? null : card.cardStates
        activeScale: 1.04
        transform: card.tvSurface ? [tvGrowth] : []
        Scale {
            id: tvGrowth
            origin.x: thumb.width / 2
            origin.y: thumb.height / 2
            xScale: card.tvScale
            yScale: tvGrowth.xScale
            Behavior on xScale {
                NumberAnimation { duration: Theme.reduceMotion ? 0 : 120; easing.type: Easing.Bezier; easing.bezierCurve: [0, 0, 0.58, 1, 1, 1] }
            }
        }

        // A phone's card without a picture: a diagonal from the surface to the backdrop.
        Rectangle {
            anchors.fill: parent
            visible: card.phone
            radius: thumb.radius
            gradient: Gradient {
                orientation: Gradient.Horizontal
                GradientStop { position: 0; color: "#171923" }
                GradientStop { position: 1; color: "#090B11" }
            }
        }
        // A TV card without a picture: a diagonal from the surface to the backdrop.
        GradientLayer {
            objectName: "continue-tv-no-picture"
            anchors.fill: parent
            visible: card.tvSurface && !((card.entry.image || "").length > 0)
            gradients: [{
                type: "linear",
                begin: [-1, -1],
                end: [1, 1],
                stops: [[0, "#171923"], [1, "#090B11"]]
            }]
        }
        ArtworkImage {
            anchors.fill: parent
            readonly property string image: (card.phone ? card.entry.thumbnailUrl : card.entry.image) || ""
            visible: card.phone || card.tvSurface ? image.length > 0 : true
            source: image
            radius: thumb.radius
            fadeDuration: 120
            placeholder: card.phone ? phonePlaceholder : card.tvSurface ? null : thumbPlaceholder
            error: card.phone || card.tvSurface ? null : thumbPlaceholder
        }
        Rectangle {
            anchors.fill: parent
            visible: !card.phone && (!card.tvSurface || (card.entry.subtitle || "").length > 0)
            radius: thumb.radius
            gradient: Gradient {
                GradientStop { position: card.tvSurface ? 0.45 : 0.42; color: card.tvSurface ? Qt.rgba(0x0A / 255, 0x0A / 255, 0x0F / 255, 0) : "transparent" }
                GradientStop { position: 1.0; color: card.tvSurface ? Qt.rgba(0x0A / 255, 0x0A / 255, 0x0F / 255, 0.85) : Qt.rgba(0.02, 0.02, 0.03, 0.88) }
            }
        }
        // Dimmed while active or busy, under the play mark or the spinner; on TV only while busy.
        Rectangle {
            objectName: "continue-dim"
            anchors.fill: parent
            visible: !card.phone
            radius: thumb.radius
            color: "black"
            opacity: card.tvSurface ? (card.busy ? 0.45 : 0) : card.lit || card.busy ? 0.3 : 0
            Behavior on opacity { NumberAnimation { duration: Motion.motionDuration(180) } }
        }
        Rectangle {
            objectName: "continue-play-mark"
            visible: !card.phone && !card.tvSurface && !card.busy
            anchors.centerIn: parent
            width: 54
            height: 54
            radius: 27
            color: Qt.rgba(1, 1, 1, 0.92)
            opacity: card.lit ? 1 : 0
            scale: card.lit ? 1 : 0.6
            Behavior on opacity { NumberAnimation { duration: Motion.motionDuration(180) } }
            Behavior on scale {
                NumberAnimation {
                    duration: Motion.motionDuration(180)
                    easing.type: Easing.Bezier
                    easing.bezierCurve: [0.2, 0, 0, 1, 1, 1]
                }
            }
            Icon {
                anchors.centerIn: parent
                width: 34
                height: 34
                name: "icon.play"
                color: Theme.backdrop
            }
        }
        LoadingIndicator {
            objectName: "continue-busy"
            visible: !card.phone && card.busy
            anchors.centerIn: parent
            loaderStyle: "mono"
            sizeClass: "sm"
            Accessible.name: L10n.text("Loading", "Chargement")
        }
        Text {
            textFormat: Text.PlainText
            visible: !card.phone
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            anchors.leftMargin: card.tvSurface ? 11 : 12
            anchors.rightMargin: card.tvSurface ? 11 : 12
            anchors.bottomMargin: card.entry.progress >= 0 ? 18 : 10
            text: card.entry.subtitle || ""
            font.family: Theme.label2.font.family
            font.pixelSize: 12
            font.weight: Font.Bold
            font.letterSpacing: 0.3
            color: Qt.rgba(1, 1, 1, 0.95)
            elide: Text.ElideRight
            maximumLineCount: 1
        }
        ProgressBarThin {
            objectName: "continue-progress"
            visible: card.phone || card.entry.progress >= 0
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            anchors.leftMargin: card.phone ? 0 : card.tvSurface ? 11 : 12
            anchors.rightMargin: card.phone ? 0 : card.tvSurface ? 11 : 12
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
        FocusRing {
            anchors.fill: parent
            inside: true
            radius: thumb.radius
            focused: card.tvSurface && card.tileFocused
        }
    }
    // The desktop's two small actions, at the top right while the card is active.
    Row {
        objectName: "continue-actions"
        visible: !card.phone && !card.tvSurface && card.highlighted
        x: thumb.width - width - 8
        y: 8
        spacing: 6
        ToggleActionButton {
            key: "continue-action:info"
            size: 34
            icon: "icon.info"
            label: L10n.text("More Info", "Plus d'infos")
            onClicked: card.moreInfo(card.entry)
        }
        ToggleActionButton {
            key: "continue-action:clear"
            size: 34
            icon: "icon.delete"
            label: L10n.text("Clear progress", "Effacer la progression")
            onClicked: card.clearProgress(card.entry)
        }
    }

    CardCaption {
        id: caption
        visible: !card.phone
        anchors.top: thumb.bottom
        anchors.topMargin: 10
        width: card.cardWidth
        title: card.entry.title || ""
        subtitle: card.entry.meta || ""
        active: card.lit
        colourDuration: card.tvSurface ? 120 : 180
    }
    Text {
        id: titleLine
        visible: card.phone
        textFormat: Text.PlainText
        anchors.top: thumb.bottom
        anchors.topMargin: 6
        width: card.cardWidth
        text: card.entry.title || ""
        font.family: Theme.label2.font.family
        font.pixelSize: Theme.label2.font.pixelSize
        font.weight: Font.DemiBold
        color: card.lit ? "white" : Theme.white70
        elide: Text.ElideRight
    }
    Text {
        id: metaLine
        textFormat: Text.PlainText
        visible: card.phone && metaLine.text.length > 0
        anchors.top: titleLine.bottom
        width: card.cardWidth
        text: card.entry.subtitle || ""
        font: Theme.body3.font
        color: Theme.white40
        elide: Text.ElideRight
    }

    Component {
        id: thumbPlaceholder
        ImagePlaceholder {}
    }
    Component {
        id: phonePlaceholder
        ArtworkPlaceholder {}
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
