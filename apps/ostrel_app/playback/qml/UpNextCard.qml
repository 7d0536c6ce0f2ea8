// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

pragma ComponentBehavior: Bound
import QtQuick
import Ostrel.Core
import Ostrel.Design

// The card near the end of an episode: the next one with its code, title and image, the
// countdown to starting it, or "Still watching?" after several episodes started on their own.
Rectangle {
    id: card

    // A PlayerUpNext.
    required property var upNext
    property bool tv: false
    // 0 countdown, 1 manual, 2 still watching.
    readonly property int mode: card.upNext ? card.upNext.mode : 0
    readonly property bool busy: card.upNext ? card.upNext.busy : false
    readonly property string code: card.upNext ? card.upNext.cardCode : ""
    readonly property string title: card.upNext ? card.upNext.cardTitle.trim() : ""
    readonly property string image: card.upNext ? card.upNext.cardImage : ""
    readonly property int secondsLeft: card.upNext ? card.upNext.secondsLeft : 0
    signal primary()
    signal secondary()

    // The label's font, smaller when the label would not fit on one line in `room`.
    function fittedFont(metrics: TextMetrics, room: real): font {
        const base = Theme.label1.font
        const size = base.pixelSize > 0 ? base.pixelSize : 15
        if (metrics.advanceWidth <= room || metrics.advanceWidth <= 0)
            return base
        return Qt.font({ family: base.family, weight: base.weight, letterSpacing: base.letterSpacing,
                         pixelSize: Math.max(9, Math.floor(size * room / metrics.advanceWidth)) })
    }

    function episodeLine() {
        if (card.code.length > 0 && card.title.length > 0)
            return card.code + " · " + card.title
        if (card.code.length > 0)
            return card.code
        if (card.title.length > 0)
            return card.title
        return L10n.text("Next episode", "Épisode suivant")
    }

    objectName: "player:up-next"
    width: card.tv ? 420 : 360
    implicitHeight: body.implicitHeight + 32
    radius: 14
    color: Qt.rgba(0.08, 0.08, 0.09, 0.94)
    border.color: Qt.rgba(1, 1, 1, 0.12)

    // Taps on the card go nowhere else.
    TapHandler { gesturePolicy: TapHandler.WithinBounds }

    Component.onCompleted: if (card.tv) primaryButton.forceActiveFocus()

    Column {
        id: body
        x: 16
        y: 16
        width: card.width - 32
        spacing: 12

        Row {
            width: parent.width
            spacing: 12
            Rectangle {
                id: imageBox
                visible: card.image.length > 0
                width: card.tv ? 128 : 96
                height: card.tv ? 72 : 54
                radius: 6
                color: Qt.rgba(1, 1, 1, 0.08)
                clip: true
                Image {
                    objectName: "player:up-next-image"
                    anchors.fill: parent
                    source: card.image
                    fillMode: Image.PreserveAspectCrop
                    asynchronous: true
                    visible: status === Image.Ready
                }
            }
            Column {
                width: parent.width - (imageBox.visible ? imageBox.width + parent.spacing : 0)
                anchors.verticalCenter: parent.verticalCenter
                spacing: 4
                Text {
                    textFormat: Text.PlainText
                    objectName: "player:up-next-heading"
                    width: parent.width
                    text: card.mode === 2 ? L10n.text("Still watching?", "Tu regardes toujours ?")
                                          : L10n.text("Up next", "Prochain épisode")
                    color: Theme.white70
                    font.pixelSize: card.tv ? 16 : 13
                    font.bold: true
                    elide: Text.ElideRight
                }
                Text {
                    textFormat: Text.PlainText
                    objectName: "player:up-next-episode"
                    width: parent.width
                    text: card.episodeLine()
                    color: "white"
                    font.pixelSize: card.tv ? 20 : 16
                    font.bold: true
                    wrapMode: Text.Wrap
                    maximumLineCount: 2
                    elide: Text.ElideRight
                }
            }
        }

        Text {
            textFormat: Text.PlainText
            objectName: "player:up-next-note"
            visible: card.mode !== 1
            width: parent.width
            text: card.mode === 2 ? L10n.text("The next episode won't start on its own.",
                                              "L'épisode suivant ne se lancera pas tout seul.")
                                  : L10n.text("Autoplay in " + card.secondsLeft + "s.",
                                              "Lecture automatique dans " + card.secondsLeft + "s.")
            color: Theme.white70
            font.pixelSize: card.tv ? 16 : 13
            wrapMode: Text.Wrap
        }
        ProgressBarThin {
            objectName: "player:up-next-progress"
            visible: card.mode === 0
            width: parent.width
            value: card.upNext ? card.upNext.countdownProgress : 0
        }

        TextMetrics { id: primaryMetrics; font: Theme.label1.font; text: primaryButton.text }
        TextMetrics { id: secondaryMetrics; font: Theme.label1.font; text: secondaryButton.text }
        Row {
            id: buttons
            width: parent.width
            spacing: 10
            readonly property real buttonWidth: (width - spacing) / 2
            DesignButton {
                id: primaryButton
                objectName: "player:up-next-primary"
                focusId: "player:up-next-primary"
                region: "tv-player-controls"
                autofocus: card.tv
                entryPriority: 200
                width: buttons.buttonWidth
                kind: "filled"
                enabled: !card.busy
                busy: card.busy
                font: card.fittedFont(primaryMetrics, width - 2 * horizontalPadding)
                text: card.busy ? "" : card.mode === 0 ? L10n.text("Play now", "Lire maintenant")
                                     : card.mode === 1 ? L10n.text("Next episode", "Épisode suivant")
                                                       : L10n.text("Continue", "Continuer")
                onClicked: card.primary()
            }
            DesignButton {
                id: secondaryButton
                objectName: "player:up-next-secondary"
                focusId: "player:up-next-secondary"
                region: "tv-player-controls"
                width: buttons.buttonWidth
                kind: "outlined"
                enabled: !card.busy
                font: card.fittedFont(secondaryMetrics, width - 2 * horizontalPadding)
                text: card.mode === 0 ? L10n.text("Cancel", "Annuler")
                                      : card.mode === 1 ? L10n.text("Hide", "Masquer")
                                                        : L10n.text("Stop", "Arrêter")
                onClicked: card.secondary()
            }
        }
    }
}
