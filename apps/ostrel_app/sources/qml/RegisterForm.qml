// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import Ostrel.Account
import Ostrel.Core
import Ostrel.Design
import Ostrel.Design.Focus
import Ostrel.Sources

// Creating an account with an e-mail address and a password; the sources step follows.
// Leaving a half-filled form asks first.
FocusScope {
    id: page
    objectName: "route:register"

    // The screen's arguments from the route (location, path and query values, extra value).
    property var route: ({})

    readonly property string formFactor: Theme.surface
    readonly property bool tv: Theme.tv
    readonly property bool hasInput: email.text.trim().length > 0 || password.text.length > 0 || confirmation.text.length > 0
    property var lastField: email

    readonly property AuthFormState form: AuthFormState {
        onNavigate: (location) => { if (page.route.navigator) page.route.navigator.goToLocation(location) }
    }

    function submit() {
        if (!page.form.busy)
            page.form.submitRegister(email.text, password.text, confirmation.text)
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

    Component.onCompleted: if (page.formFactor === "desktop") email.focusField()

    AmbientGlowBackground { anchors.fill: parent }

    AuthPageLayout {
        id: layout
        anchors.fill: parent
        formFactor: page.formFactor
        title: L10n.text("Create account", "Créer un compte")
        subtitle: L10n.text("One account keeps your profiles, progress and sources in sync across your devices.",
                            "Un compte garde tes profils, ta progression et tes sources synchronisés entre tes appareils.")
        headingTone: "section"
        stepIndex: 0
        stepCount: 3
        hasBack: true
        backEnabled: !page.form.busy
        onBack: page.backFlow()

        primaryAction: page.tv ? tvSubmit : submitButton
        secondaryAction: Component {
            AuthButton {
                objectName: "register:go_login"
                authStyle: "secondary"
                icon: "icon.profile"
                enabled: !page.form.busy
                text: L10n.text("Already have an account? Sign in", "Tu as déjà un compte ? Se connecter")
                onClicked: if (page.route.navigator) page.route.navigator.replace("/login")
            }
        }
        footerAction: page.formFactor === "desktop" ? null : backButton

        RaisedCard {
            objectName: "register:card"
            height: fields.implicitHeight + 40

            Repeater {
                model: page.tv ? [email, password, confirmation] : []
                delegate: FocusItemCore {
                    required property var modelData
                    required property int index
                    focusNode: modelData.input
                    nodeKeepsKeys: false
                    region: "tv-page"
                    isEntryPoint: false
                    entryPriority: 0
                    autofocus: false
                }
            }

            Column {
                id: fields
                width: parent.width
                spacing: 0

                FormErrorNote {
                    objectName: "register:error"
                    width: fields.width
                    visible: page.form.errorText.length > 0
                    message: page.form.errorText
                }
                Item {
                    width: 1
                    height: 14
                    visible: page.form.errorText.length > 0
                }
                DesignTextField {
                    id: email
                    width: fields.width
                    fieldKey: "register:email"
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
                    fieldKey: "register:password"
                    label: L10n.text("Password", "Mot de passe")
                    hint: L10n.text("At least 8 characters", "8 caractères minimum")
                    password: true
                    inputMethodHints: Qt.ImhNoAutoUppercase
                    input.onActiveFocusChanged: if (input.activeFocus) page.lastField = password
                    onSubmitted: confirmation.focusField()
                }
                Item { width: 1; height: 16 }
                DesignTextField {
                    id: confirmation
                    width: fields.width
                    fieldKey: "register:confirm_password"
                    label: L10n.text("Confirm password", "Confirmer le mot de passe")
                    password: true
                    inputMethodHints: Qt.ImhNoAutoUppercase
                    input.onActiveFocusChanged: if (input.activeFocus) page.lastField = confirmation
                    onSubmitted: page.submit()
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
        Column {
            spacing: 8
            AuthButton {
                objectName: "register:submit"
                width: parent.width
                authStyle: "primary"
                icon: "icon.add"
                busy: page.form.busy
                enabled: !page.form.busy
                text: L10n.text("Create my account", "Créer mon compte")
                onClicked: page.submit()
            }
            LegalNoticeSentence {
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                objectName: "register:legal-notice"
                lineHeight: 1.45
                font.family: Theme.body3.font.family
                font.pixelSize: Theme.tv ? 16 : 12
                links: true
                onDocumentRequested: (document) => page.form.openLegalDocument(document)
            }
        }
    }
    Component {
        id: tvSubmit
        Column {
            spacing: 8
            TvFormSubmitButton {
                objectName: "register:submit"
                width: parent.width
                label: L10n.text("Create account", "Créer un compte")
                icon: "icon.add"
                isEntryPoint: true
                entryPriority: 100
                autofocus: true
                onTriggered: page.submit()
            }
            LegalNoticeSentence {
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                objectName: "register:legal-notice"
                lineHeight: 1.45
                font.family: Theme.body3.font.family
                font.pixelSize: Theme.tv ? 16 : 12
                links: true
                onDocumentRequested: (document) => page.form.openLegalDocument(document)
            }
        }
    }
    Component {
        id: backButton
        AuthButton {
            objectName: "register:back"
            authStyle: "text"
            icon: "icon.back"
            enabled: !page.form.busy
            text: L10n.text("Back", "Retour")
            onClicked: page.backFlow()
        }
    }

    LeaveFormDialog { id: leaveDialog }
}
