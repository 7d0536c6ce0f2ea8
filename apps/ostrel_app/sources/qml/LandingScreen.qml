// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import Ostrel.Core
import Ostrel.Design
import Ostrel.Sources

// The first page a signed-out user sees: a welcome, then sign up, sign in, or go on without
// an account.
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
    readonly property real buttonHeight: Theme.tv ? 68 : page.surface === "desktop" ? 56 : 54
    readonly property real logoSize: Theme.tv ? 56 : page.surface === "desktop" ? 48 : 42

    readonly property OnboardingLandingState landing: OnboardingLandingState {
        onNavigate: (location) => { if (page.route.navigator) page.route.navigator.go(location) }
    }

    function open(location) {
        if (page.route.navigator)
            page.route.navigator.push(location)
    }

    AmbientGlowBackground { anchors.fill: parent }

    Flickable {
        anchors.fill: parent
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
            }
            Item { width: 1; height: page.gap }
            Text {
                textFormat: Text.PlainText
                objectName: "landing:title"
                width: Math.min(column.width, page.actionsWidth)
                anchors.horizontalCenter: parent.horizontalCenter
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                text: L10n.text("Welcome to Ostrel", "Bienvenue sur Ostrel")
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
                text: L10n.text("Your subscriptions, your files, your channels, in one player that remembers where you stopped.",
                                "Tes abonnements, tes fichiers, tes chaînes, dans un seul lecteur qui retient où tu t’es arrêté.")
                font: Theme.body1.font
                color: Theme.white70
            }
            Item { width: 1; height: page.gap }
            Column {
                width: Math.min(column.width, page.actionsWidth)
                anchors.horizontalCenter: parent.horizontalCenter
                spacing: 18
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
                DesignButton {
                    objectName: "landing:sign_up"
                    width: parent.width
                    height: page.buttonHeight
                    kind: "filled"
                    icon: "icon.add"
                    text: L10n.text("Sign up", "S'inscrire")
                    font.pixelSize: Theme.tv ? 21 : 16
                    font.weight: Font.Bold
                    isEntryPoint: true
                    entryPriority: 100
                    autofocus: Theme.tv
                    focus: true
                    onClicked: page.open("/register")
                }
                DesignButton {
                    objectName: "landing:sign_in"
                    width: parent.width
                    height: page.buttonHeight
                    kind: "outlined"
                    icon: "icon.profile"
                    text: L10n.text("Sign in", "Se connecter")
                    font.pixelSize: Theme.tv ? 21 : 16
                    font.weight: Font.Bold
                    onClicked: page.open("/login")
                }
            }
            Item { width: 1; height: page.actionGap }
            DesignButton {
                objectName: "landing:guest"
                anchors.horizontalCenter: parent.horizontalCenter
                kind: "text"
                text: L10n.text("Continue without account", "Continuer sans compte")
                foreground: Theme.white70
                font.pixelSize: Theme.tv ? 19 : 15
                font.weight: Font.DemiBold
                onClicked: page.landing.continueAsGuest()
            }
        }
    }
}
