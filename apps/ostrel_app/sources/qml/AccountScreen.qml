// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import Ostrel.Account
import Ostrel.Core
import Ostrel.Design
import Ostrel.Design.Focus
import Ostrel.Settings
import Ostrel.Sources

// qmllint disable unqualified

// "/settings/account": signed in, the account's profiles, security, session and deletion;
// signed out, the sign-in panel (the phone sign-in first on TV). The face follows whoever is
// signed in; what was typed in the panel stays while the screen is open.
Item {
    id: screen
    objectName: "route:settings-account"

    // The screen's arguments from the route (location, path and query values, extra value).
    property var route: ({})

    readonly property bool tv: Theme.tv
    readonly property bool mobile: Theme.surface === "mobile"
    readonly property bool desktop: Theme.surface === "desktop"

    readonly property AccountScreenState account: AccountScreenState {}
    readonly property bool ready: screen.account.ready
    readonly property bool signedIn: screen.account.signedIn

    // The sign-in panel's state.
    property string mode: "login"
    property bool emailInstead: false
    readonly property AuthFormState form: AuthFormState {
        onPasswordsDone: {
            passwordField.text = ""
            confirmationField.text = ""
        }
    }

    readonly property string pageTitle: !screen.signedIn && screen.tv
        ? (!screen.emailInstead ? L10n.text("Connect with your phone", "Connecte-toi avec ton téléphone")
           : screen.mode === "register" ? L10n.text("Create account", "Créer un compte")
           : L10n.text("Sign in", "Se connecter"))
        : L10n.text("Account", "Compte")

    function notice(message) { ScreenHelpers.showStatusNotice(screen, message) }

    // The e-mail form was made hidden, so its chip's first focus is given when it shows.
    onEmailInsteadChanged: if (screen.emailInstead && screen.tv) chipFocus.restart()
    Timer {
        id: chipFocus
        interval: 0
        onTriggered: loginChip.requestFocus()
    }
    function push(location) {
        if (screen.route.navigator)
            screen.route.navigator.push(location)
    }

    // --- Signed in ---------------------------------------------------------------------

    function editProfile(profile) {
        const navigator = screen.route.navigator
        if (!navigator)
            return
        const location = "/profiles/" + profile.id + "/edit"
        if (navigator.goOrPushShellRoute)
            navigator.goOrPushShellRoute(location, profile)
        else
            navigator.push(location)
    }
    // The reminder first; its "I have a code" leads to the code dialog.
    function confirmEmail() {
        if (screen.account.emailVerified)
            return
        dialogs.confirmEmail(screen.account.email)
    }
    function changePassword() { dialogs.changeThePassword() }
    function removePin(profile) { dialogs.removeThePin(profile) }
    function deleteProfile(profile) { dialogs.deleteTheProfile(profile) }
    function deleteAccount() { dialogs.deleteTheAccount() }

    // --- Signed out --------------------------------------------------------------------

    function chooseMode(next) {
        screen.mode = next
        screen.form.clearError()
        confirmationField.text = ""
    }
    function submit() {
        if (screen.form.busy)
            return
        screen.form.submitAccountPanel(screen.mode === "register", emailField.text, passwordField.text,
                                       confirmationField.text)
    }

    SettingsPage {
        id: frame
        anchors.fill: parent
        route: screen.route
        title: screen.pageTitle

        // Signed in. Made when it shows, so that its rows enter the TV focus as they appear.
        Loader {
            objectName: "account:signed-in-view"
            active: screen.signedIn
            visible: active
            width: parent.width
            height: active ? implicitHeight : 0
            sourceComponent: signedInComponent
        }

        // Signed out, on TV: the sign-in with a phone inside the page.
        Item {
            objectName: "account:phone-sign-in"
            visible: screen.ready && !screen.signedIn && screen.tv && !screen.emailInstead
            width: parent.width
            height: visible ? Math.max(300, Math.min(720, screen.height - 64 - 110)) : 0
            Loader {
                anchors.fill: parent
                active: parent.visible
                sourceComponent: DeviceSignInScreen {
                    embedded: true
                    route: screen.route
                    hasAlternate: true
                    alternateLabel: L10n.text("Sign in with email instead", "Se connecter avec email et mot de passe")
                    onAlternate: screen.emailInstead = true
                }
            }
        }

        // Signed out: the e-mail form (beside the side panel on the desktop).
        Item {
            id: panel
            objectName: "account:sign-in"
            visible: screen.ready && !screen.signedIn && (!screen.tv || screen.emailInstead)
            width: parent.width
            height: visible ? (screen.desktop ? desktopFrame.height
                               : screen.tv ? Math.max(card.height + 48, Math.max(360, Math.min(720, screen.height - 64)))
                               : card.height) : 0

            Rectangle {
                id: desktopFrame
                visible: screen.desktop
                width: parent.width
                height: Math.max(card.height, side.implicitHeight) + 40
                radius: 16
                color: Theme.white04
                border.color: Theme.white10

                Column {
                    id: side
                    objectName: "account:side-panel"
                    x: 20
                    y: 20
                    width: (desktopFrame.width - 40 - 20) * 5 / 12
                    spacing: 14
                    AppLogoMark { height: 24 }
                    Text {
                        textFormat: Text.PlainText
                        width: parent.width
                        wrapMode: Text.Wrap
                        text: screen.introText
                        font: Theme.body1.font
                        color: Theme.white70
                        lineHeight: 1.3
                    }
                    Item { width: 1; height: 4 }
                    AccountFeatureLine { icon: "icon.sync"; label: L10n.text("Sync & cloud", "Synchro et cloud") }
                    AccountFeatureLine { icon: "icon.profile"; label: L10n.text("Profiles", "Profils") }
                    AccountFeatureLine { icon: "icon.favorite"; label: L10n.text("Favorites", "Favoris") }
                }
            }

            Rectangle {
                id: card
                objectName: "account:form-card"
                x: screen.desktop ? side.x + side.width + 20
                   : (panel.width - width) / 2
                y: screen.desktop ? 20 : screen.tv ? 24 : 0
                width: screen.desktop ? (desktopFrame.width - 40 - 20) * 7 / 12
                       : screen.tv ? Math.min(720, panel.width - 64) : Math.min(480, panel.width)
                height: formColumn.implicitHeight + 40
                radius: 16
                color: screen.desktop ? Qt.rgba(1, 1, 1, 0.03) : Theme.white04
                border.color: Theme.white10

                Repeater {
                    model: screen.tv ? [emailField, passwordField, confirmationField] : []
                    delegate: FocusItemCore {
                        required property var modelData
                        focusNode: modelData.input
                        nodeKeepsKeys: false
                        region: "tv-page"
                        visible: modelData.visible
                    }
                }

                Column {
                    id: formColumn
                    x: 20
                    y: 20
                    width: card.width - 40
                    spacing: 0

                    Text {
                        textFormat: Text.PlainText
                        visible: screen.mobile
                        width: parent.width
                        bottomPadding: 16
                        wrapMode: Text.Wrap
                        text: screen.introText
                        font: Theme.body2.font
                        color: Theme.white70
                    }

                    // The mode: two chips on TV, two segments elsewhere.
                    Row {
                        visible: screen.tv
                        spacing: 12
                        ActionButtonSpec {
                            id: loginChip
                            label: L10n.text("Log in", "Se connecter")
                            selected: screen.mode === "login"
                            autofocusChip: screen.tv && screen.emailInstead
                            onTriggered: screen.chooseMode("login")
                        }
                        ActionButtonSpec {
                            label: L10n.text("Create account", "Créer un compte")
                            selected: screen.mode === "register"
                            onTriggered: screen.chooseMode("register")
                        }
                    }
                    Rectangle {
                        visible: !screen.tv
                        width: parent.width
                        height: 42
                        radius: 11
                        color: "transparent"
                        border.color: Theme.white10
                        Row {
                            x: 1
                            y: 1
                            SignInModeSegment {
                                objectName: "account:mode-login"
                                side: "left"
                                width: (formColumn.width - 2) / 2
                                label: L10n.text("Log in", "Se connecter")
                                selected: screen.mode === "login"
                                onActivated: screen.chooseMode("login")
                            }
                            SignInModeSegment {
                                objectName: "account:mode-register"
                                side: "right"
                                width: (formColumn.width - 2) / 2
                                label: L10n.text("Create account", "Créer un compte")
                                selected: screen.mode === "register"
                                onActivated: screen.chooseMode("register")
                            }
                        }
                    }
                    Item { width: 1; height: 16 }

                    FocusableRow {
                        objectName: "account:phone-row"
                        focusId: "account:phone-row"
                        visible: screen.tv
                        width: parent.width
                        height: 52
                        radius: 12
                        onActivated: screen.emailInstead = false
                        Row {
                            x: 12
                            height: parent.height
                            spacing: 10
                            Icon { width: 20; height: 20; name: "icon.phone"; color: Theme.white70; anchors.verticalCenter: parent.verticalCenter }
                            Text {
                                textFormat: Text.PlainText
                                anchors.verticalCenter: parent.verticalCenter
                                text: L10n.text("Connect with your phone", "Connecte-toi avec ton téléphone")
                                font: Theme.body1.font
                                color: Theme.textPrimary
                            }
                        }
                    }
                    Item { visible: screen.tv; width: 1; height: 12 }

                    DesignTextField {
                        id: emailField
                        width: parent.width
                        fieldKey: "account:email"
                        label: "Email"
                        hint: L10n.text("name@example.com", "nom@exemple.fr")
                        prefixIcon: "icon.mail"
                        inputMethodHints: Qt.ImhEmailCharactersOnly | Qt.ImhNoAutoUppercase
                        input.onActiveFocusChanged: if (input.activeFocus) keyboard.target = emailField
                        onSubmitted: passwordField.focusField()
                    }
                    Item { width: 1; height: 14 }
                    DesignTextField {
                        id: passwordField
                        width: parent.width
                        fieldKey: "account:password"
                        label: L10n.text("Password", "Mot de passe")
                        password: true
                        prefixIcon: "icon.lock"
                        inputMethodHints: Qt.ImhNoAutoUppercase
                        input.onActiveFocusChanged: if (input.activeFocus) keyboard.target = passwordField
                        onSubmitted: {
                            if (screen.mode === "register")
                                confirmationField.focusField()
                            else
                                screen.submit()
                        }
                    }
                    Item { visible: screen.mode === "register"; width: 1; height: 14 }
                    DesignTextField {
                        id: confirmationField
                        visible: screen.mode === "register"
                        width: parent.width
                        fieldKey: "account:confirmation"
                        label: L10n.text("Confirm password", "Confirmer le mot de passe")
                        password: true
                        prefixIcon: "icon.lock"
                        inputMethodHints: Qt.ImhNoAutoUppercase
                        input.onActiveFocusChanged: if (input.activeFocus) keyboard.target = confirmationField
                        onSubmitted: screen.submit()
                    }

                    Item { visible: errorBanner.visible; width: 1; height: 14 }
                    Rectangle {
                        id: errorBanner
                        objectName: "account:error"
                        visible: screen.form.errorText.length > 0
                        width: parent.width
                        height: errorText.implicitHeight + 24
                        radius: 12
                        color: Qt.rgba(1, 0.32, 0.28, 0.08)
                        border.color: Qt.rgba(1, 0.32, 0.28, 0.35)
                        Icon {
                            x: 14
                            y: 12
                            width: 17
                            height: 17
                            name: "icon.warning"
                            color: Theme.errorRed
                        }
                        Text {
                            id: errorText
                            textFormat: Text.PlainText
                            objectName: "account:error-text"
                            x: 14 + 17 + 10
                            y: 12
                            width: parent.width - x - 14
                            wrapMode: Text.Wrap
                            text: screen.form.errorText
                            font: Theme.body2.font
                            color: Theme.errorRed
                        }
                    }
                    Item { width: 1; height: 18 }

                    DesignButton {
                        objectName: "account:submit"
                        visible: !screen.tv
                        width: parent.width
                        kind: "filled"
                        icon: "icon.chevron-right"
                        busy: screen.form.busy
                        enabled: !screen.form.busy
                        text: screen.mode === "register" ? L10n.text("Create account", "Créer un compte")
                                                         : L10n.text("Log in", "Se connecter")
                        onClicked: screen.submit()
                    }
                    TvFormSubmitButton {
                        objectName: "account:submit-tv"
                        focusId: "account:submit-tv"
                        visible: screen.tv
                        anchors.horizontalCenter: parent.horizontalCenter
                        icon: "icon.chevron-right"
                        label: screen.mode === "register" ? L10n.text("Create account", "Créer un compte")
                                                          : L10n.text("Log in", "Se connecter")
                        onTriggered: screen.submit()
                    }

                    Item { visible: screen.mode === "register"; width: 1; height: 14 }
                    LegalNoticeSentence {
                        objectName: "register:legal-notice"
                        lineHeight: 1.45
                        font.family: Theme.body3.font.family
                        font.pixelSize: Theme.tv ? 16 : 12
                        visible: screen.mode === "register"
                        width: parent.width
                        horizontalAlignment: screen.tv ? Text.AlignLeft : Text.AlignHCenter
                        links: true
                        onDocumentRequested: (document) => screen.form.openLegalDocument(document)
                    }
                    Item { visible: screen.tv && screen.mode === "login"; width: 1; height: 10 }
                    DesignButton {
                        id: forgotPassword
                        objectName: "account:forgot-password"
                        visible: screen.mode === "login"
                        // On TV it sits under the centred "Log in", so Down from there reaches it
                        // before the keyboard.
                        anchors.right: screen.tv ? undefined : parent.right
                        anchors.horizontalCenter: screen.tv ? parent.horizontalCenter : undefined
                        kind: "text"
                        enabled: !screen.form.busy
                        text: L10n.text("Forgot password?", "Mot de passe oublié ?")
                        onClicked: resetDialog.ask(emailField.text.trim())
                    }
                    Item { visible: screen.tv; width: 1; height: 20 }
                    TvAuthKeyboard {
                        id: keyboard
                        visible: screen.tv
                        anchors.horizontalCenter: parent.horizontalCenter
                        target: emailField
                    }
                }
            }
        }
    }

    Component {
        id: signedInComponent
        Column {
            id: signedInView
            objectName: "account:signed-in"
            width: parent ? parent.width : 0
            spacing: 0

                AccountHeaderCard {
                    width: parent.width
                    user: ({ email: screen.account.email })
                    profile: screen.account.currentProfile
                    loading: screen.account.loading
                }
                Item { width: 1; height: 16 }

                SettingsGroup {
                    objectName: "account:profiles"
                    // A profile's menu may hang over the groups below.
                    z: 1
                    width: parent.width
                    padding: 4
                    title: L10n.text("Profiles", "Profils")

                    Repeater {
                        model: screen.signedIn ? screen.account.profiles : []
                        delegate: ProfileAdminRow {
                            required property var modelData
                            required property int index
                            width: parent ? parent.width : 0
                            profile: modelData
                            isCurrent: modelData.id === (screen.account.currentProfile.id || "")
                            canRemovePin: modelData.isProtected === true
                            canDelete: modelData.isDefault !== true
                            tvSelected: screen.tv && index === 0
                            tvAutofocus: screen.tv && index === 0
                            tvFocusPriority: screen.tv && index === 0 ? 100 : 0
                            onSelectRequested: selection.select(modelData)
                            onEditRequested: screen.editProfile(modelData)
                            onRemovePinRequested: screen.removePin(modelData)
                            onDeleteRequested: screen.deleteProfile(modelData)
                        }
                    }
                    InlineNotice {
                        objectName: "account:profile-limit"
                        visible: !screen.account.canAddProfile
                        width: parent.width
                        padding: 16
                        tone: "neutral"
                        text: L10n.text("Limit reached: 5 profiles maximum per account.",
                                        "Limite atteinte: 5 profils maximum par compte.")
                    }
                    SettingsActionRow {
                        objectName: "account:new-profile"
                        focusId: "account:new-profile"
                        visible: screen.account.canAddProfile
                        width: parent.width
                        icon: "icon.add"
                        title: L10n.text("New profile", "Nouveau profil")
                        onTriggered: screen.push("/profiles/new")
                    }
                    SettingsActionRow {
                        objectName: "account:forget-profile"
                        focusId: "account:forget-profile"
                        visible: screen.account.rememberedProfile.id !== undefined
                        width: parent.width
                        icon: "icon.close"
                        title: L10n.text("Forget this profile", "Oublier ce profil")
                        subtitle: L10n.text("Open straight into ", "Reprendre directement sur ")
                                  + (screen.account.rememberedProfile.name || "")
                        onTriggered: screen.account.forgetRememberedProfile()
                    }
                    Column {
                        objectName: "account:remembered-mode"
                        visible: screen.account.rememberedProfile.isProtected === true
                        width: parent.width
                        InlineNotice {
                            width: parent.width
                            padding: 16
                            text: L10n.text("If this profile is protected", "Si ce profil est protégé")
                        }
                        ChoiceList {
                            width: parent.width
                            keyPrefix: "account:remembered-mode"
                            selectedValue: screen.account.rememberedMode
                            options: [
                                { value: "promptPin", label: L10n.text("Ask for PIN directly", "Demander le PIN directement") },
                                { value: "returnToSelector", label: L10n.text("Show the selector first", "Revenir d’abord au sélecteur") }
                            ]
                            onSelected: (value) => screen.account.setRememberedMode(value)
                        }
                    }
                }
                Item { width: 1; height: 16 }

                SettingsGroup {
                    objectName: "account:security"
                    width: parent.width
                    padding: 4
                    title: L10n.text("Security", "Sécurité")

                    SettingsSectionTile {
                        id: emailRow
                        objectName: "account:email-row"
                        focusId: "account:email-row"
                        readonly property bool confirmed: screen.account.emailVerified
                        width: parent.width
                        title: L10n.text("Email address", "Adresse e-mail")
                        subtitle: emailRow.confirmed ? L10n.text("Address confirmed", "Adresse confirmée")
                                                     : L10n.text("Address not confirmed yet", "Adresse à confirmer")
                        titleColor: Theme.textPrimary
                        leading: Component {
                            Icon {
                                width: 20
                                height: 20
                                name: "icon.mail"
                                color: emailRow.confirmed ? "#FF34C759" : "#FFFFB547"
                            }
                        }
                        trailing: Component {
                            Item {
                                width: 24
                                height: 24
                                Icon {
                                    objectName: "account:email-confirmed"
                                    visible: emailRow.confirmed
                                    anchors.fill: parent
                                    name: "icon.check"
                                    color: "#FF34C759"
                                }
                                Rectangle {
                                    objectName: "account:email-pending"
                                    visible: !emailRow.confirmed
                                    anchors.centerIn: parent
                                    width: 20
                                    height: 20
                                    radius: 10
                                    color: Qt.rgba(1, 0.71, 0.28, 0.2)
                                    Text {
                                        textFormat: Text.PlainText
                                        anchors.centerIn: parent
                                        text: "!"
                                        font.pixelSize: 13
                                        font.weight: Font.ExtraBold
                                        color: "#FFFFB547"
                                    }
                                }
                            }
                        }
                        onActivated: if (!emailRow.confirmed) screen.confirmEmail()
                    }
                    SettingsActionRow {
                        objectName: "account:change-password"
                        focusId: "account:change-password"
                        width: parent.width
                        icon: "icon.lock"
                        title: L10n.text("Change password", "Changer de mot de passe")
                        onTriggered: screen.changePassword()
                    }
                }
                Item { width: 1; height: 24 }

                SettingsGroup {
                    objectName: "account:session"
                    width: parent.width
                    padding: 4
                    title: "Session"

                    SettingsActionRow {
                        objectName: "account:refresh"
                        focusId: "account:refresh"
                        width: parent.width
                        divider: true
                        icon: "icon.refresh"
                        title: L10n.text("Refresh sync", "Rafraîchir la sync")
                        subtitle: L10n.text("Loads your profiles again from the server.",
                                            "Recharge tes profils depuis le serveur.")
                        onTriggered: screen.account.refreshSync()
                    }
                    SettingsActionRow {
                        objectName: "account:log-out"
                        focusId: "account:log-out"
                        width: parent.width
                        icon: "icon.external"
                        title: L10n.text("Log out", "Se déconnecter")
                        onTriggered: signOutDialog.open = true
                    }
                }
                Item { width: 1; height: 24 }

                SettingsGroup {
                    objectName: "account:irreversible"
                    width: parent.width
                    padding: 4
                    title: L10n.text("Irreversible", "Irréversible")

                    SettingsActionRow {
                        objectName: "account:delete_row"
                        focusId: "account:delete_row"
                        width: parent.width
                        destructive: true
                        icon: "icon.delete"
                        title: L10n.text("Delete my account", "Supprimer mon compte")
                        subtitle: L10n.text("Deletes your account, its profiles, favourites and progress. Cannot be undone.",
                                            "Supprime ton compte, ses profils, ses favoris et sa progression. Sans retour possible.")
                        onTriggered: screen.deleteAccount()
                    }
                }
        }
    }

    readonly property string introText: L10n.text(
        "Connect your Ostrel account to get back your sync, your favorites and your playback progress on every device.",
        "Connecte ton compte Ostrel pour retrouver ta synchro, tes favoris et ta progression de lecture sur tous tes appareils.")

    ProfileSelectionHost {
        id: selection
        anchors.fill: parent
    }

    SignOutConfirmDialog {
        id: signOutDialog
        anchors.fill: parent
        onAnswered: (confirmed) => {
            signOutDialog.open = false
            if (confirmed === true)
                screen.account.signOut()
        }
    }

    PasswordResetFlow {
        id: resetDialog
        onAnswered: (reset) => {
            // On TV the remote goes on from the link that opened the dialog.
            if (screen.tv)
                forgotPassword.requestFocus()
            if (reset)
                screen.notice(L10n.text("Password reset. Sign in with your new password.",
                                        "Mot de passe réinitialisé. Connecte-toi avec le nouveau."))
        }
    }

    readonly property EmailVerificationState verification: EmailVerificationState {}
    EmailCodeDialog {
        id: emailCode
        verification: screen.verification
        onAnswered: (confirmed) => {
            if (!confirmed)
                return
            screen.account.reloadAccount()
            screen.notice(L10n.text("Address confirmed.", "Adresse confirmée."))
        }
    }

    // The password change, the PIN removal and the deletions, each made afresh when asked for.
    AccountDialogs {
        id: dialogs
        anchors.fill: parent
        onPasswordChanged: screen.account.reloadAccount()
        onEmailCodeRequested: if (screen.account.signedIn) emailCode.ask()
    }

    StatusNotice {
        id: notices
        anchors.fill: parent
    }
}
