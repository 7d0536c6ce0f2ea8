// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import Ostrel.Core
import Ostrel.Design
import Ostrel.Design.Focus
import Ostrel.Shell

// The whole window: what the start-up gate calls for (loading, the settings error, the legal
// consent, the update required, the onboarding or profile routes, or the signed-in app), under
// the veil that hides each change of gate for its first frame.
Rectangle {
    id: root
    objectName: "app:root"
    color: Theme.backdrop

    readonly property AppRootState gate: AppRootState {
        onGateChanged: root.load()
    }
    // The signed-in app sets these itself from its shell. Handing over restores nothing: the
    // value from before start-up would land over the one the shell has just set.
    readonly property bool framesOwnTheme: gate.gateKind === "mainApp"

    Binding {
        target: Theme
        property: "surface"
        value: root.gate.surface
        when: !root.framesOwnTheme
        restoreMode: Binding.RestoreNone
    }
    Binding {
        target: Theme
        property: "language"
        value: L10n.language
        when: !root.framesOwnTheme
        restoreMode: Binding.RestoreNone
    }

    function frameFor(kind) {
        switch (kind) {
        case "mainApp": return Qt.resolvedUrl("Main.qml")
        case "onboarding": return Qt.resolvedUrl("OnboardingFrame.qml")
        case "profileBoot": return Qt.resolvedUrl("OnboardingFrame.qml")
        case "consent": return Qt.resolvedUrl("LegalConsentScreen.qml")
        case "updateRequired": return Qt.resolvedUrl("UpdateRequiredScreen.qml")
        }
        return ""
    }

    function load() {
        const kind = root.gate.gateKind
        const url = root.frameFor(kind)
        if (kind === "onboarding")
            frame.setSource(url, { routes: "onboarding" })
        else if (kind === "profileBoot")
            frame.setSource(url, { routes: "profiles", pinProfileId: root.gate.gateProfileId })
        else if (kind === "consent")
            frame.setSource(url, { gate: root.gate })
        else if (url !== "")
            frame.setSource(url, {})
        else
            frame.source = ""
        if (frame.item)
            frame.item.focus = true
        frame.forceActiveFocus()
    }

    Component.onCompleted: root.load()

    GateVeil {
        anchors.fill: parent
        gate: root.gate.gateKey

    // On TV the screens before the signed-in app move focus by arrows across their regions;
    // the signed-in app's own TV shell does that for its pages.
    // The focus shell's base type is not exported to the linter.
    // qmllint disable
    TvFocusShell {
        id: focusRoot
        objectName: "gate:focus-root"
        anchors.fill: parent
        tv: root.gate.surface === "tv" && !root.framesOwnTheme
        route: root.gate.gateKey
        focus: true
        onBackRequested: if (frame.item && frame.item.shellState) frame.item.shellState.back()

        Loader {
            // qmllint enable
            id: frame
            objectName: "gate:frame"
            anchors.fill: parent
            focus: true
        }
    }

        Item {
            objectName: "gate:loading"
            anchors.fill: parent
            visible: root.gate.gateKind === "loading"

            LoadingView { anchors.fill: parent }
            Text {
                textFormat: Text.PlainText
                anchors.horizontalCenter: parent.horizontalCenter
                anchors.top: parent.verticalCenter
                anchors.topMargin: 56
                text: L10n.text("Loading", "Chargement")
                font: Theme.body2.font
                color: Theme.white70
            }
        }

        // The settings could not be read: nothing else can start before they are.
        Rectangle {
            anchors.fill: parent
            visible: root.gate.gateKind === "settingsError"
            color: Theme.backdrop

            StatePanel {
                objectName: "gate:settings-error"
                anchors.centerIn: parent
                width: Math.min(parent.width - 32, 520)
                height: parent.height
                icon: "icon.warning"
                tone: "error"
                title: L10n.text("Unable to load settings", "Impossible de charger les réglages")
                message: L10n.text("Something went wrong.", "Une erreur est survenue.")
                details: root.gate.settingsErrorText
                detailsLabel: "Details"
                primaryAction: root.gate.gateKind !== "settingsError" ? null : ({
                    label: L10n.text("Retry", "Réessayer"),
                    icon: "icon.refresh",
                    key: "boot:retry-settings",
                    focusId: "boot:retry-settings",
                    autofocusPriority: 100,
                    region: "tv-page",
                    handler: () => root.gate.retrySettings()
                })
            }
        }
    }

    // The notices screens show without a presenter of their own.
    StatusNotice {
        anchors.fill: parent
        appWide: true
    }
}
