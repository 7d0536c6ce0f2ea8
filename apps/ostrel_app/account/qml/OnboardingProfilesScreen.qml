// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

pragma ComponentBehavior: Bound

import QtQuick
import Ostrel.Core
import Ostrel.Design
import Ostrel.Design.Focus
import Ostrel.Account

// The onboarding's last step ("/profiles"): names the account's first profile and picks its
// avatar, or leaves it as it is with "Later". Either way the profile is selected (its PIN asked
// when it has one) and the onboarding ends.
Item {
    id: page
    objectName: "route:onboarding-profiles"

    // The screen's arguments from the route (location, path and query values, extra value).
    property var route: ({})

    property string chosenAvatarKey: ""
    property bool prefilled: false

    readonly property FirstProfileState step: FirstProfileState {
        onChanged: page.prefill()
        onFinishRequested: (profile) => {
            if (profile.id !== undefined)
                selection.select(profile, false, false, "promptPin")
            else
                page.step.completeOnboarding()
        }
    }
    readonly property string shownAvatarKey: chosenAvatarKey.trim().length > 0 ? chosenAvatarKey : AvatarKeys.defaultForName(nameField.text)
    readonly property real contentWidth: Theme.tv ? 760 : Theme.surface === "desktop" ? 640 : Math.min(page.width - 48, 520)

    function prefill() {
        const first = page.step.firstProfile
        if (page.prefilled || !first)
            return
        nameField.text = first.name
        page.chosenAvatarKey = first.avatarKey
        page.prefilled = true
    }

    Component.onCompleted: prefill()

    PageBackdrop {
        anchors.fill: parent
    }

    LoadingIndicator {
        objectName: "first-profile:loading"
        anchors.centerIn: parent
        visible: page.step.loading
        sizeClass: "xl"
        Accessible.name: "Loading"
    }

    Flickable {
        id: scroller
        visible: !page.step.loading
        anchors.fill: parent
        contentHeight: column.implicitHeight + 96
        clip: true

        Column {
            id: column
            width: Math.min(scroller.width - 48, page.contentWidth)
            x: (scroller.width - width) / 2
            y: 48
            spacing: 0

            Row {
                objectName: "first-profile:steps"
                spacing: 6
                Repeater {
                    model: 3
                    Rectangle { width: 36; height: 4; radius: 2; color: Theme.brandRed }
                }
            }
            Text {
                textFormat: Text.PlainText
                objectName: "first-profile:title"
                topPadding: 16
                width: column.width
                text: L10n.text("Create a profile", "Créer un profil")
                font: Theme.headline2.font
                color: Theme.textPrimary
                wrapMode: Text.Wrap
            }
            Text {
                textFormat: Text.PlainText
                topPadding: 8
                bottomPadding: 24
                width: column.width
                text: L10n.text("Add one or more profiles to personalize your experience.", "Ajoute un ou plusieurs profils pour personnaliser ton expérience.")
                font: Theme.body2.font
                color: Theme.white70
                wrapMode: Text.Wrap
            }
            AvatarPreview {
                width: column.width
                avatarKey: page.shownAvatarKey
                profileName: nameField.text
            }
            Item { width: 1; height: 20 }
            DesignTextField {
                id: nameField
                width: column.width
                fieldKey: "first-profile:name"
                label: L10n.text("Profile name", "Nom du profil")
                prefixIcon: "icon.profile"
                errorText: page.step.errorText
                Component.onCompleted: nameField.input.placeholderText = L10n.text("Ex. Living room, Kid, Guest", "Ex. Salon, Enfant, Invité")
            }
            Item { width: 1; height: 16 }
            AvatarGrid {
                objectName: "first-profile:avatars"
                // Whole tiles only, so that the rows sit in the middle.
                width: Math.max(1, Math.floor((column.width + 10) / 82)) * 82 - 10
                anchors.horizontalCenter: parent.horizontalCenter
                spread: false
                tileSize: 72
                fixedSpacing: 10
                selectedKey: page.shownAvatarKey
                onChosen: (key) => page.chosenAvatarKey = key
            }
            Item { width: 1; height: 28 }
            DesignButton {
                objectName: "first-profile:continue"
                width: column.width
                kind: "filled"
                icon: "icon.chevron-right"
                busy: page.step.busy || selection.busy
                text: L10n.text("Continue", "Continuer")
                isEntryPoint: true
                entryPriority: 100
                autofocus: Theme.tv
                // Focused, it scrolls itself into view: a phone would open the step past its title.
                focus: Theme.surface !== "mobile"
                onClicked: if (!page.step.busy && !selection.busy) page.step.continueWith(nameField.text, page.chosenAvatarKey)
            }
            Item { width: 1; height: 10 }
            DesignButton {
                objectName: "first-profile:later"
                width: column.width
                kind: "text"
                text: L10n.text("Later", "Plus tard")
                onClicked: if (!page.step.busy && !selection.busy) page.step.later()
            }
        }
    }

    ProfileSelectionHost {
        id: selection
        anchors.fill: parent
        onFinished: page.step.completeOnboarding()
    }
}
