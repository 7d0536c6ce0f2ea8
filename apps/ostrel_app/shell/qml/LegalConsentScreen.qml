// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import Ostrel.Core
import Ostrel.Design
import Ostrel.Sources

// Before anything else: the user accepts the current terms of use and privacy policy.
FocusScope {
    id: screen
    objectName: "legal:consent"

    property var gate
    readonly property bool tv: Theme.tv
    readonly property bool busy: screen.gate ? screen.gate.consentBusy : false
    readonly property real buttonHeight: screen.tv ? 68 : Theme.surface === "desktop" ? 56 : 54
    readonly property real columnWidth: Theme.surface === "mobile" ? 460 : 560

    function submitConsent() {
        if (!screen.busy && screen.gate)
            screen.gate.acceptLegalTerms()
    }

    AmbientGlowBackground {
        anchors.fill: parent
        intensity: screen.tv ? 0.7 : 1.0
    }

    // Elsewhere than on TV: one centred column that scrolls when the window is short.
    Flickable {
        anchors.fill: parent
        visible: !screen.tv
        contentHeight: Math.max(height, column.implicitHeight + 48)
        clip: true

        Column {
            id: column
            width: Math.min(parent.width - 32, screen.columnWidth)
            x: (parent.width - width) / 2
            y: Math.max(24, (parent.height - implicitHeight) / 2)
            spacing: 24

            AppLogoMark {
                anchors.horizontalCenter: parent.horizontalCenter
                height: 42
                tone: "light"
            }
            Text {
                textFormat: Text.PlainText
                objectName: "legal:title"
                width: column.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                text: L10n.text("Before you start", "Avant de commencer")
                font: Theme.headline2.font
                color: Theme.textPrimary
            }
            LegalNoticeSentence {
                objectName: "legal:sentence"
                width: column.width
                horizontalAlignment: Text.AlignHCenter
                lineHeight: 1.4
                sentence: "legalConsent"
                links: true
                font: Theme.body1.font
                onDocumentRequested: (page) => { if (screen.gate) screen.gate.openLegalDocument(page) }
            }
            DesignButton {
                objectName: !screen.tv ? "legal:accept" : ""
                visible: !screen.tv
                width: column.width
                kind: "filled"
                text: L10n.text("Continue", "Continuer")
                height: screen.buttonHeight
                busy: screen.busy
                enabled: !screen.busy
                font.pixelSize: screen.tv ? 21 : 16
                font.weight: Font.Bold
                isEntryPoint: true
                entryPriority: 100
                focus: !screen.tv
                onClicked: screen.submitConsent()
            }
        }
    }

    // On TV: a left-aligned column in a 980-wide box scaled down to fit.
    Item {
        id: tvBox
        visible: screen.tv
        width: 980
        height: screen.height / scale
        scale: Math.min(1, screen.width / 980)
        transformOrigin: Item.TopLeft

        Column {
            x: 64
            width: 640
            anchors.verticalCenter: parent.verticalCenter
            spacing: 28

            AppLogoMark {
                height: 38
                tone: "light"
            }
            Text {
                textFormat: Text.PlainText
                width: parent.width
                wrapMode: Text.Wrap
                text: L10n.text("Before you start", "Avant de commencer")
                font: Theme.headline1.font
                color: Theme.textPrimary
            }
            LegalNoticeSentence {
                objectName: screen.tv ? "legal:sentence" : ""
                width: parent.width
                lineHeight: 1.4
                sentence: "legalConsent"
                font.family: Theme.body1.font.family
                font.pixelSize: 20
            }
            DesignButton {
                id: tvAccept
                objectName: screen.tv ? "legal:accept" : ""
                visible: screen.tv
                width: 440
                kind: "filled"
                text: L10n.text("Continue", "Continuer")
                height: screen.buttonHeight
                busy: screen.busy
                enabled: !screen.busy
                font.pixelSize: screen.tv ? 21 : 16
                font.weight: Font.Bold
                focus: screen.tv
                Component.onCompleted: ScreenHelpers.tvFocusFrame(tvAccept, () => screen.submitConsent(), Theme.surface, true, true)
            }
            DesignButton {
                id: tvViewTerms
                objectName: screen.tv ? "legal:view-terms" : ""
                visible: screen.tv
                width: 440
                height: screen.buttonHeight
                kind: "outlined"
                text: L10n.text("View the terms", "Voir les conditions")
                font.pixelSize: 21
                font.weight: Font.Bold
                Component.onCompleted: ScreenHelpers.tvFocusFrame(tvViewTerms, () => documents.showLegalDocumentDialog("terms"), Theme.surface)
            }
        }
    }

    LegalDocumentPanel {
        id: documents
        anchors.fill: parent
        // Back on the button that opened it: the screen itself holds no key handling.
        onOpenChanged: if (!documents.open && screen.tv) tvViewTerms.forceActiveFocus()
    }
}
