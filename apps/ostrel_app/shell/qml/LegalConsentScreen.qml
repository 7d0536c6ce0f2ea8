// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import Ostrel.Core
import Ostrel.Design

// Before anything else: the user accepts the current terms of use and privacy policy.
FocusScope {
    id: screen
    objectName: "legal:consent"

    property var gate
    readonly property bool tv: Theme.tv
    readonly property bool busy: screen.gate ? screen.gate.consentBusy : false
    readonly property real buttonHeight: screen.tv ? 68 : Theme.surface === "desktop" ? 56 : 54
    readonly property real columnWidth: Theme.surface === "mobile" ? 460 : 560

    function accept() {
        if (!screen.busy && screen.gate)
            screen.gate.acceptLegalTerms()
    }

    function escaped(text) {
        return text.replace(/&/g, "&amp;").replace(/</g, "&lt;").replace(/>/g, "&gt;")
    }

    // The sentence with its two links: off TV they are live and underlined.
    function sentence(links) {
        const raw = L10n.legalConsentSentence("\u0001", "\u0002")
        const terms = L10n.text("terms of use", "conditions d’utilisation")
        const privacy = L10n.text("privacy policy", "politique de confidentialité")
        let out = ""
        let buffer = ""
        for (let i = 0; i < raw.length; ++i) {
            const c = raw[i]
            if (c !== "\u0001" && c !== "\u0002") {
                buffer += c
                continue
            }
            out += screen.escaped(buffer)
            buffer = ""
            const label = c === "\u0001" ? terms : privacy
            const page = c === "\u0001" ? "terms" : "privacy"
            out += links ? "<a href=\"" + page + "\" style=\"color:#FFFFFF; text-decoration: underline; font-weight:600\">"
                           + screen.escaped(label) + "</a>"
                         : screen.escaped(label)
        }
        return out + screen.escaped(buffer)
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
            Text {
                objectName: "legal:sentence"
                width: column.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                lineHeight: 1.4
                textFormat: Text.RichText
                text: screen.sentence(true)
                font: Theme.body1.font
                color: Theme.white70
                onLinkActivated: (page) => documents.show(page)

                HoverHandler {
                    cursorShape: parent.hoveredLink !== "" ? Qt.PointingHandCursor : Qt.ArrowCursor
                }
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
                onClicked: screen.accept()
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
            Text {
                objectName: screen.tv ? "legal:sentence" : ""
                width: parent.width
                wrapMode: Text.Wrap
                lineHeight: 1.4
                textFormat: Text.RichText
                text: screen.sentence(false)
                font.family: Theme.body1.font.family
                font.pixelSize: 20
                color: Theme.white70
            }
            DesignButton {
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
                autofocus: screen.tv
                isEntryPoint: true
                entryPriority: 100
                focus: screen.tv
                onClicked: screen.accept()
            }
            DesignButton {
                objectName: screen.tv ? "legal:view-terms" : ""
                visible: screen.tv
                width: 440
                height: screen.buttonHeight
                kind: "outlined"
                text: L10n.text("View the terms", "Voir les conditions")
                font.pixelSize: 21
                font.weight: Font.Bold
                onClicked: documents.show("terms")
            }
        }
    }

    LegalDocumentPanel {
        id: documents
        anchors.fill: parent
        onOpenChanged: if (!documents.open && screen.tv) screen.forceActiveFocus()
    }
}
