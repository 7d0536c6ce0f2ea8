// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import Ostrel.Core
import Ostrel.Design
import Ostrel.Sources

// Signing this device in with a code approved on a phone where the account is open: the QR
// code of the address, the code to type there, and what the approval is waiting for.
FocusScope {
    id: screen
    objectName: "route:qr"

    // The screen's arguments from the route (location, path and query values, extra value).
    property var route: ({})
    // Inside another screen (no background, logo or title on TV).
    property bool embedded: false
    // The way out beside the code (the e-mail sign-in) and the account creation (TV only).
    property bool hasAlternate: false
    property string alternateLabel
    property bool hasSignUp: false
    signal alternate()
    signal signUp()
    // Embedded: the device is signed in and the holding page may close.
    signal closeRequested()

    readonly property string formFactor: Theme.surface
    readonly property bool tv: formFactor === "tv"
    readonly property bool desktop: formFactor === "desktop"

    readonly property DeviceSignInScreenState signIn: DeviceSignInScreenState {
        embedded: screen.embedded
        onCloseRequested: screen.closeRequested()
    }
    readonly property string phase: signIn.phase
    readonly property bool codeShown: phase === "waiting" && signIn.hasCode
    readonly property string statusText: signIn.reconnecting
        ? L10n.text("No connection to the server", "Pas de connexion au serveur")
        : L10n.text("Waiting for approval on your phone…", "En attente de confirmation depuis ton téléphone…")
    readonly property string messageTitle: phase === "denied" ? L10n.text("Request denied", "Demande refusée")
        : phase === "expired" ? L10n.text("Code expired", "Code expiré")
        : signIn.reconnecting ? L10n.text("No connection to the server", "Pas de connexion au serveur")
        : L10n.text("Couldn't connect", "Connexion impossible")
    readonly property string messageBody: phase === "denied"
        ? L10n.text("The authorization was denied from your phone.", "L'autorisation a été refusée depuis ton téléphone.")
        : phase === "expired"
        ? L10n.text("The activation code has expired. Please request a new one.", "Le code d'activation a expiré. Génère-en un nouveau.")
        : signIn.reconnecting ? L10n.text("Trying again in a few seconds.", "Nouvel essai dans quelques secondes.")
        : signIn.errorText.length > 0 ? signIn.errorText
        : L10n.text("An error occurred. Please try again.", "Une erreur est survenue. Réessaie.")
    readonly property bool messageShown: phase === "denied" || phase === "expired" || phase === "error"
    readonly property string newCodeLabel: phase === "error" && signIn.reconnecting ? L10n.text("Retry", "Réessayer")
        : L10n.text("Generate a new code", "Générer un nouveau code")

    // The page layout's way out: the one given, else the e-mail sign-in on a full page and
    // "Cancel" inside another screen.
    function runAlternate() {
        if (screen.hasAlternate)
            screen.alternate()
        else if (!screen.embedded && screen.route.navigator)
            screen.route.navigator.push("/login")
        else if (screen.route.navigator && screen.route.navigator.canPopRoute())
            screen.route.navigator.back()
    }

    Loader {
        anchors.fill: parent
        active: !screen.embedded
        sourceComponent: screen.tv ? tvGlow : glow
    }
    Component { id: glow; AmbientGlowBackground { } }
    Component { id: tvGlow; AmbientGlowBackground { intensity: 0.7 } }

    // Desktop and mobile.
    AuthPageLayout {
        anchors.fill: parent
        visible: !screen.tv
        formFactor: screen.formFactor
        title: L10n.text("Connect with your phone", "Connecte-toi avec ton téléphone")
        subtitle: L10n.text("Scan the QR code or enter the activation code on your phone to sign in.",
                            "Scanne le QR code ou entre le code d'activation sur ton téléphone pour te connecter.")
        headingTone: "hero"
        contentWidth: 980
        footerAction: Component {
            AuthButton {
                objectName: screen.tv ? "" : "qr:alternate"
                authStyle: "text"
                icon: screen.embedded && !screen.hasAlternate ? "icon.close" : "icon.profile"
                text: screen.alternateLabel.length > 0 ? screen.alternateLabel
                    : screen.embedded ? L10n.text("Cancel", "Annuler")
                    : L10n.text("Sign in with email instead", "Se connecter avec email et mot de passe")
                onClicked: screen.runAlternate()
            }
        }

        Item {
            height: Math.max(pageLoading.visible ? 120 : 0, pageCode.visible ? pageCode.height : 0,
                             pageMessage.visible ? pageMessage.height : 0)

            Item {
                id: pageLoading
                visible: !screen.tv && !screen.codeShown && !screen.messageShown
                width: parent.width
                height: 120
                BrandLoader {
                    anchors.centerIn: parent
                    visible: screen.desktop
                }
                ProgressRing {
                    anchors.centerIn: parent
                    visible: !screen.desktop
                    width: 36
                    height: 36
                }
            }

            Item {
                id: pageCode
                visible: !screen.tv && screen.codeShown
                width: parent.width
                height: screen.desktop ? Math.max(qr.height, steps.height) : qr.height + 24 + steps.height

                QrCodeCard {
                    id: qr
                    key: screen.tv ? "qr-code:page" : "qr-code"
                    x: screen.desktop ? 0 : (parent.width - width) / 2
                    y: screen.desktop ? (parent.height - height) / 2 : 0
                    text: screen.signIn.qrContent
                    edge: screen.desktop ? 280 : 240
                    outerPadding: 16
                    innerPadding: 10
                    radius: 24
                }
                Column {
                    id: steps
                    x: screen.desktop ? qr.width + 32 : 0
                    y: screen.desktop ? (parent.height - height) / 2 : qr.height + 24
                    width: screen.desktop ? parent.width - qr.width - 32 : parent.width
                    spacing: 0
                    Text {
                        textFormat: Text.PlainText
                        width: parent.width
                        wrapMode: Text.Wrap
                        text: L10n.text("1. Scan the QR code with your phone.", "1. Scanne le QR code avec ton téléphone.")
                        font: Theme.body1.font
                        color: Theme.textPrimary
                    }
                    Item { width: 1; height: 10 }
                    Text {
                        textFormat: Text.PlainText
                        objectName: screen.tv ? "" : "qr:open-address"
                        width: parent.width
                        wrapMode: Text.Wrap
                        text: L10n.text("2. Or open " + screen.signIn.shortAddress + " and enter the code below.",
                                        "2. Ou ouvre " + screen.signIn.shortAddress + " et entre le code ci-dessous.")
                        font: Theme.body1.font
                        color: Theme.textPrimary
                    }
                    Item { width: 1; height: 20 }
                    Text {
                        textFormat: Text.PlainText
                        text: L10n.text("Activation code", "Code d'activation")
                        font: Theme.body2.font
                        color: Theme.white70
                    }
                    Item { width: 1; height: 6 }
                    TextEdit {
                        objectName: screen.tv ? "" : "qr:user-code"
                        textFormat: TextEdit.PlainText
                        readOnly: true
                        selectByMouse: screen.desktop
                        activeFocusOnPress: false
                        text: screen.signIn.userCode
                        font.family: Theme.headline1.font.family
                        font.pixelSize: 32
                        font.weight: Font.Bold
                        font.letterSpacing: 4
                        color: Theme.textPrimary
                        selectionColor: Theme.highlightTint
                    }
                    Item { width: 1; height: 24 }
                    Row {
                        spacing: 12
                        ProgressRing {
                            anchors.verticalCenter: parent.verticalCenter
                            width: 18
                            height: 18
                            strokeWidth: 2
                        }
                        Text {
                            textFormat: Text.PlainText
                            objectName: screen.tv ? "" : "qr:status"
                            anchors.verticalCenter: parent.verticalCenter
                            text: screen.statusText
                            font: Theme.body2.font
                            color: Theme.white70
                        }
                    }
                }
            }

            FramedPanel {
                id: pageMessage
                visible: !screen.tv && screen.messageShown
                width: parent.width
                height: messageColumn.implicitHeight + 40
                padding: 20
                radius: 24
                Column {
                    id: messageColumn
                    width: parent.width
                    spacing: 0
                    Text {
                        textFormat: Text.PlainText
                        objectName: screen.tv ? "" : "qr:message-title"
                        width: parent.width
                        wrapMode: Text.Wrap
                        text: screen.messageTitle
                        font: Theme.title1.font
                        color: Theme.textPrimary
                    }
                    Item { width: 1; height: bodyText.visible ? 12 : 0 }
                    Text {
                        id: bodyText
                        textFormat: Text.PlainText
                        objectName: screen.tv ? "" : "qr:message-body"
                        visible: screen.messageBody.length > 0 && screen.messageBody !== screen.messageTitle
                        width: parent.width
                        wrapMode: Text.Wrap
                        text: screen.messageBody
                        font: Theme.body1.font
                        color: Theme.white70
                    }
                    Item { width: 1; height: 20 }
                    AuthButton {
                        objectName: screen.tv ? "" : "qr:new-code"
                        width: parent.width
                        authStyle: "primary"
                        icon: "icon.refresh"
                        text: screen.newCodeLabel
                        onClicked: screen.signIn.newCode()
                    }
                }
            }
        }
    }

    // TV: the code beside its steps, or the phase's message, all by the remote.
    Item {
        id: tvLayout
        anchors.fill: parent
        visible: screen.tv
        readonly property string view: !screen.tv ? "" : screen.codeShown ? "code"
            : screen.messageShown ? "message" : screen.phase === "approved" ? "approved" : "loading"
        onViewChanged: { fade.restart() }

        NumberAnimation {
            id: fade
            target: tvView
            property: "opacity"
            from: 0
            to: 1
            duration: 260
            easing.type: Easing.OutCubic
        }

        Item {
            id: tvView
            anchors.fill: parent
            anchors.margins: screen.embedded ? 0 : 28

            BrandLoader {
                anchors.centerIn: parent
                visible: tvLayout.view === "loading"
                width: 96
                height: 96
            }

            Column {
                anchors.centerIn: parent
                visible: tvLayout.view === "approved"
                spacing: 0
                Text {
                    textFormat: Text.PlainText
                    objectName: screen.tv ? "qr:connected" : ""
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: L10n.text("Connected", "Connecté")
                    font.family: Theme.headline1.font.family
                    font.pixelSize: 32
                    font.weight: Font.ExtraBold
                    color: Theme.textPrimary
                }
                Item { width: 1; height: 10 }
                Text {
                    textFormat: Text.PlainText
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: L10n.text("Setting up your account…", "Préparation de ton compte…")
                    font.pixelSize: 19
                    color: Theme.white70
                }
                Item { width: 1; height: 26 }
                BrandLoader {
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: 48
                    height: 48
                }
            }

            // The code view, 980 wide, scaled down to fit.
            Item {
                id: tvCode
                visible: tvLayout.view === "code"
                width: 980
                height: Math.max(tvSteps.implicitHeight, tvQr.height)
                scale: Math.min(1, tvView.width / width, tvView.height / height)
                transformOrigin: screen.embedded ? Item.TopLeft : Item.Center
                x: screen.embedded ? 0 : (tvView.width - width) / 2
                y: screen.embedded ? 0 : (tvView.height - height) / 2

                Column {
                    id: tvSteps
                    width: tvCode.width - 52 - tvQr.width
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 0
                    AppLogoMark {
                        visible: !screen.embedded
                        height: 38
                        tone: "light"
                    }
                    Item { width: 1; height: screen.embedded ? 0 : 18 }
                    Text {
                        textFormat: Text.PlainText
                        objectName: screen.tv ? "qr:tv-title" : ""
                        visible: !screen.embedded
                        width: parent.width
                        wrapMode: Text.Wrap
                        text: screen.signIn.sessionEnded ? L10n.text("Your session has ended", "Ta session a pris fin")
                                                         : L10n.text("Connect with your phone", "Connecte-toi avec ton téléphone")
                        font.family: Theme.headline1.font.family
                        font.pixelSize: 40
                        font.weight: Font.ExtraBold
                        color: Theme.textPrimary
                    }
                    Item { width: 1; height: screen.embedded ? 0 : 10 }
                    Text {
                        textFormat: Text.PlainText
                        objectName: screen.tv ? "qr:open-address" : ""
                        width: parent.width
                        wrapMode: Text.Wrap
                        lineHeight: 1.45
                        text: L10n.text("Scan the QR code with your phone, or open " + screen.signIn.shortAddress + " and enter this code.",
                                        "Scanne le QR code avec ton téléphone, ou ouvre " + screen.signIn.shortAddress + " et entre ce code.")
                        font.pixelSize: 20
                        color: Theme.white70
                    }
                    Item { width: 1; height: 24 }
                    Rectangle {
                        width: parent.width
                        height: tvUserCode.height + 36
                        radius: 18
                        color: Qt.rgba(1, 1, 1, 0.05)
                        border.width: 1
                        border.color: Qt.rgba(1, 1, 1, 0.10)
                        Text {
                            id: tvUserCode
                            textFormat: Text.PlainText
                            objectName: screen.tv ? "qr:user-code" : ""
                            x: 24
                            y: 18
                            width: parent.width - 48
                            text: screen.signIn.userCode
                            wrapMode: Text.NoWrap
                            fontSizeMode: Text.HorizontalFit
                            minimumPixelSize: 20
                            font.pixelSize: 46
                            font.weight: Font.ExtraBold
                            font.letterSpacing: 8
                            color: "white"
                        }
                    }
                    Item { width: 1; height: 20 }
                    Row {
                        spacing: 14
                        ProgressRing {
                            anchors.verticalCenter: parent.verticalCenter
                            width: 20
                            height: 20
                            strokeWidth: 2.4
                        }
                        Text {
                            textFormat: Text.PlainText
                            objectName: screen.tv ? "qr:status" : ""
                            anchors.verticalCenter: parent.verticalCenter
                            text: screen.statusText
                            font.pixelSize: 18
                            color: Theme.white70
                        }
                    }
                    Item { width: 1; height: 22 }
                    TvActionRow {
                        width: parent.width
                        active: tvLayout.view === "code"
                        withNewCode: false
                    }
                }
                QrCodeCard {
                    id: tvQr
                    key: screen.tv ? "qr-code" : "qr-code:tv"
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    text: screen.signIn.qrContent
                    edge: 340
                    outerPadding: 22
                    innerPadding: 10
                    radius: 28
                    shadow: true
                }
            }

            // The message view, 640 wide, scaled down to fit.
            Column {
                id: tvMessage
                visible: tvLayout.view === "message"
                width: 640
                scale: Math.min(1, tvView.width / width, tvView.height / Math.max(1, implicitHeight))
                transformOrigin: screen.embedded ? Item.TopLeft : Item.Center
                x: screen.embedded ? 0 : (tvView.width - width) / 2
                y: screen.embedded ? 0 : (tvView.height - implicitHeight) / 2
                spacing: 0
                AppLogoMark {
                    visible: !screen.embedded
                    height: 38
                    tone: "light"
                }
                Item { width: 1; height: screen.embedded ? 0 : 18 }
                Text {
                    textFormat: Text.PlainText
                    objectName: screen.tv ? "qr:message-title" : ""
                    width: parent.width
                    wrapMode: Text.Wrap
                    text: screen.messageTitle
                    font.family: Theme.headline1.font.family
                    font.pixelSize: screen.embedded ? 30 : 40
                    font.weight: Font.ExtraBold
                    color: Theme.textPrimary
                }
                Item { width: 1; height: tvBody.visible ? 10 : 0 }
                Text {
                    id: tvBody
                    textFormat: Text.PlainText
                    objectName: screen.tv ? "qr:message-body" : ""
                    visible: screen.messageBody.length > 0 && screen.messageBody !== screen.messageTitle
                    width: parent.width
                    wrapMode: Text.Wrap
                    lineHeight: 1.45
                    text: screen.messageBody
                    font.pixelSize: 20
                    color: Theme.white70
                }
                Item { width: 1; height: 28 }
                TvActionRow {
                    width: parent.width
                    active: tvLayout.view === "message"
                    withNewCode: true
                }
            }
        }
    }

    // The TV buttons in their order; the first is emphasised and takes the focus.
    component TvActionRow: Flow {
        id: row
        property bool active: false
        property bool withNewCode: false
        spacing: 12
        readonly property var entries: {
            const out = []
            if (row.withNewCode)
                out.push({ key: "qr:new-code", label: screen.newCodeLabel, icon: "icon.refresh", action: "newCode" })
            if (screen.hasAlternate)
                out.push({ key: "qr:alternate", label: screen.alternateLabel.length > 0 ? screen.alternateLabel : L10n.text("Cancel", "Annuler"),
                           icon: "icon.profile", action: "alternate" })
            if (screen.hasSignUp)
                out.push({ key: "qr:sign-up", label: L10n.text("Sign up", "S'inscrire"), icon: "icon.add", action: "signUp" })
            if (!row.withNewCode)
                out.push({ key: "qr:new-code", label: L10n.text("Generate a new code", "Générer un nouveau code"), icon: "icon.refresh", action: "newCode" })
            return out
        }
        Repeater {
            model: row.active ? row.entries : []
            delegate: AuthButton {
                required property var modelData
                required property int index
                objectName: modelData.key
                formFactor: "tv"
                compact: true
                authStyle: index === 0 && row.withNewCode ? "primary" : "secondary"
                icon: modelData.icon
                text: modelData.label
                isEntryPoint: index === 0
                entryPriority: index === 0 ? 100 : 0
                autofocus: index === 0
                onClicked: {
                    if (modelData.action === "newCode")
                        screen.signIn.newCode()
                    else if (modelData.action === "alternate")
                        screen.runAlternate()
                    else
                        screen.signUp()
                }
            }
        }
    }
}
