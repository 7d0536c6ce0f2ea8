// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

pragma ComponentBehavior: Bound

import QtQuick
import Ostrel.Core
import Ostrel.Design
import Ostrel.Design.Focus
import Ostrel.Account

// The profile picker ("/profiles/select"): one tile per profile of the account, "New profile"
// while there are fewer than five, the remembered-choice box and the sign-out. At start-up it
// opens the PIN entry the start-up state asks for, or picks a single unprotected profile.
Item {
    id: page
    objectName: "route:profiles-select"

    // The screen's arguments from the route (location, path and query values, extra value).
    property var route: ({})

    readonly property bool startup: (page.route.mode || "startup") === "startup"
    readonly property string pendingPinProfileId: page.route.pinRequiredProfileId || ""
    readonly property string surfaceName: Theme.tv ? "tv" : Theme.surface === "desktop" ? "desktop" : "mobile"
    readonly property var metrics: ({
        tv: { tile: 148, avatar: 110, radius: 28, spacing: 32, runSpacing: 36, padding: 48, maxWidth: 920 },
        desktop: { tile: 160, avatar: 124, radius: 24, spacing: 30, runSpacing: 28, padding: 24, maxWidth: 1200 },
        mobile: { tile: 118, avatar: 92, radius: 20, spacing: 22, runSpacing: 28, padding: 24, maxWidth: 920 }
    })[surfaceName]
    readonly property bool busy: selection.busy
    property bool autoPickHandled: false
    property bool signOutOpen: false

    readonly property ProfilePickerState picker: ProfilePickerState {
        onChanged: page.decideAutoPick()
    }

    function pick(profile) {
        if (page.busy)
            return
        selection.select(profile, true, page.picker.rememberChoice, page.picker.gateMode)
    }

    function leave() {
        const navigator = page.route.navigator
        if (!navigator)
            return
        if (navigator.pages && navigator.pages.count > 1)
            navigator.back()
        else
            navigator.goToLocation("/home")
    }

    function decideAutoPick() {
        if (page.autoPickHandled || page.picker.loading)
            return
        const list = page.picker.profiles
        if (page.pendingPinProfileId.length > 0) {
            if (list.length === 0)
                return
            page.autoPickHandled = true
            for (let i = 0; i < list.length; ++i) {
                if (list[i].id === page.pendingPinProfileId) {
                    const profile = list[i]
                    Qt.callLater(() => page.pick(profile))
                }
            }
            return
        }
        if (page.startup && list.length === 1 && !list[0].isProtected) {
            page.autoPickHandled = true
            const only = list[0]
            Qt.callLater(() => page.pick(only))
        }
    }

    Component.onCompleted: decideAutoPick()

    PageBackdrop {
        anchors.fill: parent
    }

    LoadingIndicator {
        objectName: "profiles:loading"
        anchors.centerIn: parent
        visible: page.picker.loading && page.picker.profiles.length === 0
        sizeClass: "lg"
    }

    StatePanel {
        objectName: "profiles:error"
        visible: page.picker.failed && !page.picker.loading
        anchors.centerIn: parent
        width: Math.min(520, parent.width - 48)
        height: Math.min(420, parent.height - 48)
        preset: PageStates.buildErrorState("account:retry-bootstrap", page.picker.errorText, "icon.profile",
                                         () => page.picker.retry(), L10n.text("Account", "Compte"))
    }

    Flickable {
        id: scroller
        objectName: "profiles:list"
        visible: !page.picker.failed && !(page.picker.loading && page.picker.profiles.length === 0)
        anchors.fill: parent
        contentHeight: Math.max(content.implicitHeight, minHeight) + 2 * page.metrics.padding
        readonly property real minHeight: Math.max(0, height - 2 * page.metrics.padding)
        clip: true

        Column {
            id: content
            width: Math.min(scroller.width - 2 * page.metrics.padding, page.metrics.maxWidth)
            x: (scroller.width - width) / 2
            y: page.metrics.padding + Math.max(0, (scroller.minHeight - implicitHeight) / 2)
            spacing: 0

            BrandWordmark {
                height: 42
                width: parent.width
                tone: "light"
            }
            Item { width: 1; height: 34 }

            Flow {
                id: tiles
                objectName: "profiles:tiles"
                width: Math.min(parent.width, (page.metrics.tile + page.metrics.spacing) * Math.max(1, page.picker.profiles.length) - page.metrics.spacing)
                anchors.horizontalCenter: parent.horizontalCenter
                spacing: page.metrics.spacing
                Repeater {
                    model: page.picker.profiles
                    ProfileTile {
                        required property var modelData
                        required property int index
                        profile: modelData
                        tileWidth: page.metrics.tile
                        avatarSize: page.metrics.avatar
                        cornerRadius: page.metrics.radius
                        busy: page.busy
                        autofocus: index === 0
                        onPicked: page.pick(modelData)
                    }
                }
            }

            Item { width: 1; height: 16; visible: page.picker.canAddProfile }
            FocusableTile {
                id: newProfile
                objectName: "profiles:new"
                visible: page.picker.canAddProfile
                anchors.horizontalCenter: parent.horizontalCenter
                width: newRow.implicitWidth + 40
                height: newRow.implicitHeight + 20
                radius: 999
                focusScale: 1
                region: "tv-page"
                autofocus: page.picker.profiles.length === 0
                opacity: page.busy ? 0.55 : 1
                enabled: !page.busy
                onActivated: if (page.route.navigator) page.route.navigator.push("/profiles/new")
                Accessible.role: Accessible.Button
                Accessible.name: L10n.text("New profile", "Nouveau profil")

                Rectangle {
                    anchors.fill: parent
                    radius: 999
                    color: "#0FFFFFFF"
                    border.color: "#1FFFFFFF"
                }
                Row {
                    id: newRow
                    anchors.centerIn: parent
                    spacing: 8
                    Icon { width: 18; height: 18; name: "icon.add"; color: "white"; anchors.verticalCenter: parent.verticalCenter }
                    Text {
                        textFormat: Text.PlainText
                        text: L10n.text("New profile", "Nouveau profil")
                        font.family: Theme.label1.font.family
                        font.pixelSize: Theme.label1.font.pixelSize
                        font.weight: Font.DemiBold
                        color: "#B3FFFFFF"
                    }
                }
            }

            Item { width: 1; height: 28 }
            FocusableTile {
                id: rememberRow
                objectName: "profiles:remember"
                anchors.horizontalCenter: parent.horizontalCenter
                width: rememberContent.implicitWidth + 20
                height: rememberContent.implicitHeight + 16
                radius: 999
                focusScale: 1
                region: "tv-page"
                enabled: !page.busy
                onActivated: page.picker.rememberChoice = !page.picker.rememberChoice
                Accessible.role: Accessible.CheckBox
                Accessible.checked: page.picker.rememberChoice

                Row {
                    id: rememberContent
                    anchors.centerIn: parent
                    spacing: 10
                    SelectionCheck {
                        objectName: "profiles:remember-check"
                        anchors.verticalCenter: parent.verticalCenter
                        selected: page.picker.rememberChoice
                        active: !page.busy
                    }
                    Text {
                        textFormat: Text.PlainText
                        anchors.verticalCenter: parent.verticalCenter
                        text: L10n.text("Remember this profile on this device", "Mémoriser ce profil sur cet appareil")
                        font: Theme.body2.font
                        color: Theme.white70
                    }
                }
            }

            Item { width: 1; height: 28 }
            FocusableTile {
                objectName: "profiles:sign-out"
                anchors.horizontalCenter: parent.horizontalCenter
                width: signOutRow.implicitWidth + 24
                height: signOutRow.implicitHeight + 20
                radius: 12
                focusScale: 1
                region: "tv-page"
                onActivated: page.signOutOpen = true
                Accessible.role: Accessible.Button
                Accessible.name: L10n.text("Log out", "Se déconnecter")
                Row {
                    id: signOutRow
                    anchors.centerIn: parent
                    spacing: 8
                    Icon { width: 16; height: 16; name: "icon.external"; color: "#D1FFFFFF"; anchors.verticalCenter: parent.verticalCenter }
                    Text {
                        textFormat: Text.PlainText
                        text: L10n.text("Log out", "Se déconnecter")
                        font: Theme.label1.font
                        color: "#D1FFFFFF"
                    }
                }
            }
        }
    }

    BackButtonBar {
        visible: Theme.surface === "desktop" && !Theme.tv && !page.startup
        anchors.fill: parent
        DesignButton {
            objectName: "profiles:back"
            kind: "text"
            icon: "icon.back"
            text: L10n.text("Back", "Retour")
            enabled: !page.busy
            onClicked: page.leave()
        }
    }
    Keys.onEscapePressed: (event) => {
        if (Theme.surface === "desktop" && !Theme.tv && !page.startup && !page.busy) {
            page.leave()
            event.accepted = true
        }
    }

    ProfileSelectionHost {
        id: selection
        anchors.fill: parent
        onFinished: (selected) => {
            if (selected && !page.startup && page.picker.currentProfileId.length > 0)
                page.leave()
        }
    }

    SignOutConfirmDialog {
        anchors.fill: parent
        open: page.signOutOpen
        onAnswered: (confirmed) => {
            page.signOutOpen = false
            if (confirmed === true)
                page.picker.signOut()
        }
    }
}
