// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

pragma ComponentBehavior: Bound

import QtQuick
import Ostrel.Core
import Ostrel.Design
import Ostrel.Account

// The profile editor ("/profiles/new", "/profiles/:id/edit"): the name, one of the 30 avatars
// and an optional four-digit PIN. Until a preset is picked, a new profile's avatar follows the
// name as it is typed.
Item {
    id: page
    objectName: "route:profile-editor"

    // The screen's arguments from the route (location, path and query values, extra value).
    property var route: ({})

    readonly property string profileId: (page.route.params && page.route.params.id) || page.route.id || ""
    property string chosenAvatarKey: ""
    property string initialAvatarKey: ""
    property bool prefilled: false

    readonly property ProfileEditorState editor: ProfileEditorState {
        profileId: page.profileId
        passedProfile: page.route.profile || ({})
        onChanged: page.prefill()
        onClosed: page.close()
    }
    readonly property var edited: page.editor.editedProfile
    readonly property bool found: edited.id !== undefined
    readonly property string title: page.editor.editMode ? L10n.text("Edit profile", "Modifier le profil") : L10n.text("Create profile", "Créer un profil")
    readonly property string currentAvatarKey: chosenAvatarKey.length > 0 ? chosenAvatarKey
        : initialAvatarKey.trim().length > 0 ? initialAvatarKey : AvatarKeys.defaultForName(nameField.text)

    function prefill() {
        if (page.prefilled || !page.found)
            return
        nameField.text = page.edited.name
        page.initialAvatarKey = page.edited.avatarKey
        page.prefilled = true
    }
    function save() {
        if (!page.editor.busy)
            page.editor.save(nameField.text, pinField.text, page.currentAvatarKey)
    }
    function close() {
        const navigator = page.route.navigator
        if (!navigator)
            return
        if (!(navigator.pages && navigator.pages.count > 1 && navigator.back()))
            navigator.goToLocation("/settings/account")
    }

    Component.onCompleted: {
        prefill()
        if (!page.editor.editMode)
            nameField.focusField()
    }

    PageBackdrop {
        anchors.fill: parent
    }

    // An edited profile the account does not list yet: its loader, then its error panel alone.
    PageBody {
        objectName: "profile-editor:state"
        anchors.fill: parent
        visible: page.editor.editMode && !page.found

        LoadingIndicator {
            objectName: "profile-editor:loading"
            anchors.centerIn: parent
            visible: page.editor.bootstrapLoading
            sizeClass: "lg"
        }
        StatePanel {
            objectName: "profile-editor:missing"
            visible: !page.editor.bootstrapLoading
            anchors.fill: parent
            tone: "error"
            density: "page"
            icon: "icon.error"
            title: L10n.text("Edit profile", "Modifier le profil")
            message: L10n.text("The server cannot process this request right now.", "Le serveur ne peut pas traiter cette demande pour le moment.")
            primaryAction: ({ label: L10n.text("Back", "Retour"), key: "profile-editor:back", focusId: "profile-editor:back", handler: () => page.close() })
        }
    }

    Flickable {
        id: scroller
        visible: !page.editor.editMode || page.found
        anchors.fill: parent
        contentHeight: body.implicitHeight + 48
        clip: true

        Item {
            x: 24
            y: 24
            width: scroller.width - 48
            height: body.implicitHeight

            Column {
                id: body
                width: parent.width
                spacing: 0
                Component.onCompleted: ScreenHelpers.constrainDesktopWidth(Theme.surface, body, 720)

                // Off TV the way back to the account page heads the editor; on TV the remote's
                // Back goes back and the breadcrumb stands over the title.
                PageHeader {
                    objectName: "profile-editor:header"
                    visible: !Theme.tv
                    width: parent.width
                    height: visible ? implicitHeight + 20 : 0
                    title: page.title
                    titleKey: Theme.tv ? "" : "profile-editor:title"
                    backLabel: L10n.text("Account", "Compte")
                    backKey: "profile-editor:back-link"
                    onBack: page.close()
                }
                Text {
                    textFormat: Text.PlainText
                    visible: Theme.tv
                    text: L10n.text("Account", "Compte")
                    font: Theme.label2.font
                    color: Theme.white70
                }
                Text {
                    textFormat: Text.PlainText
                    objectName: Theme.tv ? "profile-editor:title" : ""
                    visible: Theme.tv
                    topPadding: 4
                    bottomPadding: 20
                    text: page.title
                    font: Theme.headline2.font
                    color: Theme.textPrimary
                }

                SettingsGroup {
                    width: parent.width
                    title: L10n.text("Profile name", "Nom du profil")
                    padding: 4
                    DesignTextField {
                        id: nameField
                        x: 12
                        width: parent.width - 24
                        fieldKey: "profile-editor:name"
                        prefixIcon: "icon.profile"
                        hint: L10n.text("Shown on the profile picker.", "Affiché sur le sélecteur de profils.")
                        Component.onCompleted: {
                            nameField.input.placeholderText = L10n.text("Ex. Living room, Kid, Guest", "Ex. Salon, Enfant, Invité")
                            nameField.input.inputMethodHints = Qt.ImhNoPredictiveText
                        }
                        onSubmitted: if (Theme.surface === "desktop" && !Theme.tv) page.save()
                    }
                }
                Item { width: 1; height: 16 }
                SettingsGroup {
                    width: parent.width
                    title: "Avatar"
                    padding: 4
                    Column {
                        x: 12
                        width: parent.width - 24
                        topPadding: 12
                        bottomPadding: 12
                        spacing: 16
                        AvatarPreview {
                            width: parent.width
                            avatarKey: page.currentAvatarKey
                            profileName: nameField.text
                        }
                        AvatarGrid {
                            objectName: "profile-editor:avatars"
                            width: parent.width
                            selectedKey: page.currentAvatarKey
                            onChosen: (key) => page.chosenAvatarKey = key
                        }
                    }
                }
                Item { width: 1; height: 16 }
                SettingsGroup {
                    width: parent.width
                    title: L10n.text("Optional PIN", "PIN optionnel")
                    padding: 4
                    Column {
                        x: 12
                        width: parent.width - 24
                        topPadding: 8
                        bottomPadding: 8
                        spacing: 16
                        Text {
                            textFormat: Text.PlainText
                            objectName: "profile-editor:pin-line"
                            width: parent.width
                            text: page.found && page.edited.isProtected
                                  ? L10n.text("Leave empty to keep the current PIN. Enter a new code to replace it.", "Laisse vide pour conserver le PIN actuel. Saisis un nouveau code pour le remplacer.")
                                  : L10n.text("Add a PIN to protect this profile.", "Ajoute un PIN pour protéger l’accès à ce profil.")
                            font: Theme.body2.font
                            color: Theme.white70
                            wrapMode: Text.Wrap
                        }
                        DesignTextField {
                            id: pinField
                            width: parent.width
                            fieldKey: "profile-editor:pin"
                            prefixIcon: "icon.lock"
                            password: true
                            inputMethodHints: Qt.ImhDigitsOnly
                            Component.onCompleted: {
                                pinField.input.maximumLength = 4
                                pinField.input.placeholderText = L10n.text("4 digits", "4 chiffres")
                            }
                        }
                    }
                }

                Item { width: 1; height: 14; visible: page.editor.errorText.length > 0 }
                Rectangle {
                    objectName: "profile-editor:error"
                    visible: page.editor.errorText.length > 0
                    width: parent.width
                    height: errorRow.implicitHeight + 24
                    radius: 12
                    color: Qt.rgba(Theme.accentRed.r, Theme.accentRed.g, Theme.accentRed.b, 0.07)
                    border.color: Qt.rgba(Theme.accentRed.r, Theme.accentRed.g, Theme.accentRed.b, 0.35)
                    Row {
                        id: errorRow
                        x: 14
                        y: 12
                        spacing: 10
                        Icon { width: 17; height: 17; name: "icon.error"; color: Theme.errorRed }
                        Text {
                            textFormat: Text.PlainText
                            objectName: "profile-editor:error-text"
                            width: body.width - 28 - 27
                            text: page.editor.errorText
                            font: Theme.body2.font
                            color: Theme.errorRed
                            wrapMode: Text.Wrap
                        }
                    }
                }
                Item { width: 1; height: 24 }
                DialogActions {
                    width: parent.width
                    tone: "neutral"
                    busy: page.editor.busy
                    confirmLabel: page.editor.editMode ? L10n.text("Save", "Enregistrer") : L10n.text("Create", "Créer")
                    cancelLabel: L10n.text("Cancel", "Annuler")
                    confirmKey: "profile-editor:save"
                    cancelKey: "profile-editor:cancel"
                    onConfirmed: page.save()
                    onCancelled: if (!page.editor.busy) page.close()
                }
                Item { width: 1; height: 8 }
            }
        }
    }
}
