// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import Ostrel.Core
import Ostrel.Design
import Ostrel.Design.Focus
import Ostrel.Sources

// qmllint disable unqualified

// "/settings/sources/import/stremio": signs in to the add-on account, lists its add-ons and adds
// the chosen ones as sources, one step at a time. The credentials only go to that service.
Item {
    id: page
    objectName: "route:settings-sources-import"

    // The screen's arguments from the route (location, path and query values, extra value).
    property var route: ({})
    // Inside the desktop import dialog: its end goes to `completion`.
    property bool inDialog: false
    property var completion: null
    readonly property StremioImportState flow: StremioImportState {}
    readonly property bool tv: Theme.tv
    readonly property real sidePadding: page.tv ? 32 : Theme.surface === "mobile" ? 16 : 24
    implicitHeight: page.inDialog ? Math.min(640, column.implicitHeight + 48) : 320

    function finish() {
        const done = page.completion
        if (typeof done === "function")
            done()
        else if (page.route.navigator)
            page.route.navigator.goToLocation("/settings/sources")
    }
    function goBack() {
        const navigator = page.route.navigator
        if (navigator && navigator.pages && navigator.pages.rowCount() > 1)
            navigator.back()
        else if (navigator)
            navigator.goToLocation("/settings/sources")
    }

    PageBackdrop {
        anchors.fill: parent
        visible: !page.inDialog
    }

    Flickable {
        id: scroller
        anchors.fill: parent
        clip: true
        contentWidth: width
        contentHeight: column.y + column.height + 32
        boundsBehavior: Flickable.StopAtBounds

        Column {
            id: column
            x: Math.max(page.sidePadding, (page.width - width) / 2)
            y: page.tv ? 30 : 20
            width: Math.min(640, page.width - 2 * page.sidePadding)
            spacing: 18

            BackButtonControl {
                objectName: "stremio-import:back"
                visible: !page.tv && !page.inDialog
                label: "Sources"
                onClicked: page.goBack()
            }
            Text {
                objectName: "stremio-import:title"
                textFormat: Text.PlainText
                width: parent.width
                wrapMode: Text.Wrap
                text: L10n.text("Import from Stremio", "Import depuis Stremio")
                font: page.tv ? Theme.headline1.font : Theme.headline2.font
                color: Theme.textPrimary
            }

            // Step 0: the credentials.
            Column {
                visible: page.flow.step === 0
                width: parent.width
                spacing: 14

                InlineNotice {
                    width: parent.width
                    icon: "icon.info"
                    text: L10n.text("Your credentials go directly from this device to Stremio's servers, without going through Ostrel. They are only used to read your list of addons and are not saved.",
                                    "Tes identifiants vont directement de cet appareil aux serveurs de Stremio, sans passer par Ostrel. Ils servent seulement à lire la liste de tes addons et ne sont pas enregistrés.")
                }
                Row {
                    StremioCredentialModeChip {
                        objectName: "stremio-import:mode-email"
                        focusId: "stremio-import:mode-email"
                        flow: page.flow
                        authKeyChip: false
                        side: "left"
                        label: L10n.text("Email & password", "Email et mot de passe")
                        isEntryPoint: true
                        autofocus: page.tv && page.flow.step === 0
                    }
                    StremioCredentialModeChip {
                        objectName: "stremio-import:mode-key"
                        focusId: "stremio-import:mode-key"
                        flow: page.flow
                        authKeyChip: true
                        side: "right"
                        label: L10n.text("Auth key", "Clé d'authentification")
                    }
                }
                DesignTextField {
                    id: email
                    visible: !page.flow.authKeyMode
                    width: parent.width
                    fieldKey: "stremio-import:email"
                    title: "Email"
                    hint: "you@example.com"
                    inputMethodHints: Qt.ImhEmailCharactersOnly | Qt.ImhNoAutoUppercase
                    onSubmitted: password.input.forceActiveFocus()
                }
                DesignTextField {
                    id: password
                    visible: !page.flow.authKeyMode
                    width: parent.width
                    fieldKey: "stremio-import:password"
                    title: L10n.text("Password", "Mot de passe")
                    password: true
                    onSubmitted: page.flow.submitStremioCredentials(email.text, password.text, authKey.text)
                }
                DesignTextField {
                    id: authKey
                    visible: page.flow.authKeyMode
                    width: parent.width
                    fieldKey: "stremio-import:auth-key"
                    title: L10n.text("Auth key", "Clé d'authentification")
                    hint: "xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx"
                    inputMethodHints: Qt.ImhNoAutoUppercase
                    onSubmitted: page.flow.submitStremioCredentials(email.text, password.text, authKey.text)
                }
                FormErrorNote {
                    objectName: "stremio-import:error"
                    visible: page.flow.errorText.length > 0
                    width: parent.width
                    message: page.flow.errorText
                }
                DesignButton {
                    objectName: "stremio-import:continue"
                    focusId: "stremio-import:continue"
                    region: "tv-page"
                    width: parent.width
                    text: page.flow.busy ? L10n.text("Validating...", "Validation...") : L10n.text("Continue", "Continuer")
                    busy: page.flow.busy
                    onClicked: page.flow.submitStremioCredentials(email.text, password.text, authKey.text)
                }
            }

            StremioImportList {
                visible: page.flow.step === 1
                width: parent.width
                flow: page.flow
                tv: page.tv
            }

            StremioImportResultView {
                visible: page.flow.step === 2
                width: parent.width
                flow: page.flow
                tv: page.tv
                onFinished: page.finish()
            }
        }
    }

    // On TV the fields belong to the page's focus region, so the remote reaches them between
    // the mode chips and "Continue".
    Repeater {
        model: [email, password, authKey]
        delegate: FocusItemCore {
            required property var modelData
            focusNode: modelData.input
            nodeKeepsKeys: true
            region: "tv-page"
        }
    }
}
