// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import Ostrel.Account
import Ostrel.Core
import Ostrel.Design
import Ostrel.Design.Focus
import Ostrel.Sources

// Signing in with an e-mail address and a password. A success moves the onboarding on by
// itself; leaving a half-filled form asks first.
FocusScope {
    id: page
    objectName: "route:login"

    // The screen's arguments from the route (location, path and query values, extra value).
    property var route: ({})

    readonly property string formFactor: Theme.surface
    readonly property bool tv: Theme.tv
    readonly property bool hasInput: email.text.trim().length > 0 || password.text.length > 0
    property var lastField: email

    readonly property AuthFormState form: AuthFormState {}

    function submit() {
        if (!page.form.busy)
            page.form.submitLogin(email.text, password.text)
    }
    function leave() {
        const navigator = page.route.navigator
        if (!navigator)
            return
        if (navigator.canPopRoute())
            navigator.back()
        else
            navigator.goToLocation("/")
    }
    function backFlow() {
        if (page.form.busy)
            return
        if (page.hasInput)
            leaveDialog.ask((leaving) => { if (leaving) page.leave() })
        else
            page.leave()
    }

    Keys.onEscapePressed: (event) => { event.accepted = true; page.backFlow() }
    Keys.onBackPressed: (event) => { event.accepted = true; page.backFlow() }

    Component.onCompleted: if (page.formFactor === "desktop" || page.tv) email.focusField()

    AmbientGlowBackground { anchors.fill: parent }

    AuthPageLayout {
        id: layout
        anchors.fill: parent
        formFactor: page.formFactor
        title: L10n.text("Sign in", "Se connecter")
        subtitle: L10n.text("Sign in to find your profiles, your progress and your sources.",
                            "Connecte-toi pour retrouver tes profils, ta progression et tes sources.")
        headingTone: "section"
        stepIndex: 0
        stepCount: 3
        hasBack: true
        backEnabled: !page.form.busy
        onBack: page.backFlow()

        primaryAction: page.tv ? tvSubmit : submitButton
        secondaryAction: Component {
            AuthButton {
                objectName: "login:go_register"
                authStyle: "secondary"
                icon: "icon.add"
                enabled: !page.form.busy
                text: L10n.text("No account yet? Sign up", "Pas encore de compte ? S’inscrire")
                onClicked: if (page.route.navigator) page.route.navigator.replace("/register")
            }
        }
        footerAction: page.formFactor === "desktop" ? null : backButton

        RaisedCard {
            objectName: "login:card"
            height: fields.implicitHeight + 40

            Repeater {
                model: page.tv ? [email, password] : []
                delegate: FocusItemCore {
                    required property var modelData
                    required property int index
                    focusNode: modelData.input
                    nodeKeepsKeys: false
                    region: "tv-page"
                    isEntryPoint: index === 0
                    entryPriority: index === 0 ? 100 : 0
                    autofocus: index === 0
                }
            }

            Column {
                id: fields
                width: parent.width
                spacing: 0

                DesignTextField {
                    id: email
                    width: fields.width
                    fieldKey: "login:email"
                    label: "Email"
                    hint: L10n.text("name@example.com", "nom@exemple.fr")
                    prefixIcon: "icon.profile"
                    inputMethodHints: Qt.ImhEmailCharactersOnly | Qt.ImhNoAutoUppercase
                    input.onActiveFocusChanged: if (input.activeFocus) page.lastField = email
                    onSubmitted: password.focusField()
                }
                Item { width: 1; height: 16 }
                DesignTextField {
                    id: password
                    width: fields.width
                    fieldKey: "login:password"
                    label: L10n.text("Password", "Mot de passe")
                    password: true
                    inputMethodHints: Qt.ImhNoAutoUppercase
                    input.onActiveFocusChanged: if (input.activeFocus) page.lastField = password
                    onSubmitted: page.submit()
                }
                AuthButton {
                    objectName: "login:forgot_password"
                    anchors.right: parent.right
                    authStyle: "text"
                    enabled: !page.form.busy
                    foreground: Theme.white40
                    font.weight: Font.Medium
                    font.pixelSize: page.tv ? 17 : Theme.label1.font.pixelSize
                    text: L10n.text("Forgot password?", "Mot de passe oublié ?")
                    onClicked: resetDialog.ask(email.text.trim())
                }
                Item {
                    width: 1
                    height: 14
                    visible: page.form.errorText.length > 0
                }
                FormErrorNote {
                    objectName: "login:error"
                    width: fields.width
                    visible: page.form.errorText.length > 0
                    message: page.form.errorText
                }
                Item { width: 1; height: page.tv ? 20 : 0 }
                TvAuthKeyboard {
                    visible: page.tv
                    anchors.horizontalCenter: parent.horizontalCenter
                    target: page.lastField
                }
            }
        }
    }

    Component {
        id: submitButton
        AuthButton {
            objectName: "login:submit"
            authStyle: "primary"
            icon: "icon.chevron-right"
            busy: page.form.busy
            enabled: !page.form.busy
            text: L10n.text("Log in", "Se connecter")
            onClicked: page.submit()
        }
    }
    Component {
        id: tvSubmit
        TvFormSubmitButton {
            objectName: "login:submit"
            label: L10n.text("Log in", "Se connecter")
            icon: "icon.chevron-right"
            onTriggered: page.submit()
        }
    }
    Component {
        id: backButton
        AuthButton {
            objectName: "login:back"
            authStyle: "text"
            icon: "icon.back"
            enabled: !page.form.busy
            text: L10n.text("Back", "Retour")
            onClicked: page.backFlow()
        }
    }

    LeaveFormDialog { id: leaveDialog }
    PasswordResetFlow {
        id: resetDialog
        onAnswered: (reset) => {
            if (reset)
                page.form.notePasswordReset()
            email.focusField()
        }
    }
}
