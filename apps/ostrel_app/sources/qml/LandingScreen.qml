// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import Ostrel.Core
import Ostrel.Design
import Ostrel.Sources

// The first page a signed-out user sees: a welcome (or the news that the session ended), then
// sign up, sign in, or go on without an account. On TV it is the sign-in with a phone.
FocusScope {
    id: page
    objectName: "route:landing"

    // The screen's arguments from the route (location, path and query values, extra value).
    property var route: ({})

    readonly property string surface: Theme.surface
    readonly property real actionsWidth: Theme.tv ? 720 : page.surface === "desktop" ? 560 : 460
    readonly property real pageWidth: Theme.tv ? 1120 : page.surface === "desktop" ? 820 : 560
    readonly property real gap: Theme.tv ? 34 : page.surface === "desktop" ? 28 : 24
    readonly property real actionGap: Theme.tv ? 14 : 10
    readonly property real logoSize: Theme.tv ? 56 : page.surface === "desktop" ? 48 : 42

    readonly property OnboardingLandingState landing: OnboardingLandingState {
        onNavigate: (location) => { if (page.route.navigator) page.route.navigator.goToLocation(location) }
    }
    readonly property bool sessionEnded: page.landing.sessionEnded

    // Once per landing page: the logo, then the title block, then the buttons one by one.
    property real entrance: 0
    NumberAnimation {
        id: entranceRun
        target: page
        property: "entrance"
        from: 0
        to: 1
        duration: Motion.motionDuration(900)
    }
    Component.onCompleted: if (!page.tvLanding) entranceRun.start()
    readonly property bool tvLanding: Theme.tv
    // The share of the stretch [from, to] of the entrance reached, eased out.
    function stretch(from, to) {
        const t = Math.max(0, Math.min(1, (page.entrance - from) / (to - from)))
        return 1 - Math.pow(1 - t, 2.2)
    }

    function open(location) {
        if (page.route.navigator)
            page.route.navigator.push(location)
    }

    Loader {
        anchors.fill: parent
        active: page.tvLanding
        focus: page.tvLanding
        sourceComponent: DeviceSignInScreen {
            route: page.route
            hasAlternate: true
            alternateLabel: L10n.text("Sign in with email instead", "Se connecter avec email et mot de passe")
            hasSignUp: true
            onAlternate: page.open("/login")
            onSignUp: page.open("/register")
        }
    }

    AmbientGlowBackground { anchors.fill: parent; visible: !page.tvLanding }

    Flickable {
        anchors.fill: parent
        visible: !page.tvLanding
        contentHeight: Math.max(height, column.implicitHeight)
        clip: true

        Column {
            id: column
            objectName: "onboarding-landing"
            width: Math.min(page.width - 32, page.pageWidth)
            x: (page.width - width) / 2
            y: Math.max(0, (parent.height - implicitHeight) / 2)
            topPadding: page.gap
            bottomPadding: page.gap
            spacing: 0

            AppLogoMark {
                anchors.horizontalCenter: parent.horizontalCenter
                height: page.logoSize
                tone: "light"
                opacity: page.stretch(0, 0.55)
                scale: 0.85 + 0.15 * page.stretch(0, 0.55)
            }
            Item { width: 1; height: page.gap }
            Text {
                textFormat: Text.PlainText
                id: landingTitle
                objectName: "landing:title"
                width: Math.min(column.width, page.actionsWidth)
                anchors.horizontalCenter: parent.horizontalCenter
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                text: page.sessionEnded ? L10n.text("Your session has ended", "Ta session a pris fin")
                                        : L10n.text("Welcome to Ostrel", "Bienvenue sur Ostrel")
                opacity: page.stretch(0.2, 0.65)
                transform: Translate { y: 0.08 * landingTitle.height * (1 - page.stretch(0.2, 0.65)) }
                font.family: Theme.headline1.font.family
                font.pixelSize: Theme.tv ? 42 : page.surface === "desktop" ? 36 : 32
                font.weight: Font.ExtraBold
                color: Theme.textPrimary
            }
            Item { width: 1; height: 12 }
            Text {
                textFormat: Text.PlainText
                width: Math.min(column.width, page.actionsWidth)
                anchors.horizontalCenter: parent.horizontalCenter
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                lineHeight: 1.5
                objectName: "landing:subtitle"
                text: page.sessionEnded ? L10n.text("Sign in again to get back to your account.", "Reconnecte-toi pour retrouver ton compte.")
                    : L10n.text("Your subscriptions, your files, your channels, in one player that remembers where you stopped.",
                                "Tes abonnements, tes fichiers, tes chaînes, dans un seul lecteur qui retient où tu t’es arrêté.")
                opacity: page.stretch(0.2, 0.65)
                font: Theme.body1.font
                color: Theme.white70
            }
            Item { width: 1; height: page.gap; visible: !page.sessionEnded }
            Column {
                objectName: "landing:features"
                visible: !page.sessionEnded
                width: Math.min(column.width, page.actionsWidth)
                anchors.horizontalCenter: parent.horizontalCenter
                spacing: 18
                opacity: page.stretch(0.2, 0.65)
                Repeater {
                    model: [
                        [L10n.text("Your own sources", "Tes propres sources"),
                         L10n.text("M3U playlists and Xtream accounts. Ostrel plays your own sources and provides none.",
                                   "Playlists M3U et comptes Xtream. Ostrel lit tes propres sources et n’en fournit aucune.")],
                        [L10n.text("Picks up where you left off", "Reprend où tu t’es arrêté"),
                         L10n.text("Progress, favourites and profiles follow you from your phone to your TV.",
                                   "Progression, favoris et profils te suivent du téléphone à la télé.")],
                        [L10n.text("Live TV that zaps", "La TV en direct qui zappe"),
                         L10n.text("Channels, guide and instant switching, on every screen you own.",
                                   "Chaînes, guide et zapping instantané, sur tous tes écrans.")]
                    ]
                    delegate: Column {
                        id: feature
                        required property var modelData
                        width: parent.width
                        spacing: 3
                        Text {
                            textFormat: Text.PlainText
                            width: parent.width
                            wrapMode: Text.Wrap
                            text: feature.modelData[0]
                            font.family: Theme.body1.font.family
                            font.pixelSize: Theme.body1.font.pixelSize
                            font.weight: Font.Bold
                            color: Theme.textPrimary
                        }
                        Text {
                            textFormat: Text.PlainText
                            width: parent.width
                            wrapMode: Text.Wrap
                            lineHeight: 1.4
                            text: feature.modelData[1]
                            font: Theme.body2.font
                            color: Theme.white70
                        }
                    }
                }
            }
            Item { width: 1; height: page.gap }
            Column {
                width: Math.min(column.width, page.actionsWidth)
                anchors.horizontalCenter: parent.horizontalCenter
                spacing: page.actionGap
                AuthButton {
                    id: firstButton
                    objectName: page.sessionEnded ? "landing:sign_in" : "landing:sign_up"
                    width: parent.width
                    authStyle: "primary"
                    icon: page.sessionEnded ? "icon.profile" : "icon.add"
                    text: page.sessionEnded ? L10n.text("Sign in", "Se connecter") : L10n.text("Sign up", "S'inscrire")
                    isEntryPoint: true
                    entryPriority: 100
                    autofocus: Theme.tv
                    focus: true
                    opacity: page.stretch(0.35, 0.70)
                    transform: Translate { y: 0.12 * firstButton.height * (1 - page.stretch(0.35, 0.70)) }
                    onClicked: page.open(page.sessionEnded ? "/login" : "/register")
                }
                AuthButton {
                    id: secondButton
                    objectName: page.sessionEnded ? "landing:sign_up" : "landing:sign_in"
                    width: parent.width
                    authStyle: "secondary"
                    icon: page.sessionEnded ? "icon.add" : "icon.profile"
                    text: page.sessionEnded ? L10n.text("Sign up", "S'inscrire") : L10n.text("Sign in", "Se connecter")
                    opacity: page.stretch(0.43, 0.78)
                    transform: Translate { y: 0.12 * secondButton.height * (1 - page.stretch(0.43, 0.78)) }
                    onClicked: page.open(page.sessionEnded ? "/register" : "/login")
                }
            }
            Item { width: 1; height: page.actionGap }
            AuthButton {
                id: guestButton
                objectName: "landing:guest"
                anchors.horizontalCenter: parent.horizontalCenter
                authStyle: "text"
                text: L10n.text("Continue without account", "Continuer sans compte")
                foreground: Theme.white70
                opacity: page.stretch(0.51, 0.86)
                transform: Translate { y: 0.12 * guestButton.height * (1 - page.stretch(0.51, 0.86)) }
                onClicked: page.landing.continueAsGuest()
            }
        }
    }
}
