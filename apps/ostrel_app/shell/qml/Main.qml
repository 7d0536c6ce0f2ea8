// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import Ostrel.Core
import Ostrel.Design
import Ostrel.Playback
import Ostrel.Live
import Ostrel.Shell

// The app's root surface: the shell of the form factor around the main router's pages, and
// the quit confirmation over everything.
Rectangle {
    id: root
    objectName: "app:main"
    color: Theme.backdrop

    readonly property AppShellState shellState: AppShellState {
        reduceMotion: Theme.reduceMotion
        onQuitRequested: Qt.quit()
        onSurfaceChanged: if (frame.status !== Loader.Null) frame.load()
    }

    Binding {
        target: Theme
        property: "surface"
        value: root.shellState.surface
    }

    // The design layer's own texts ("Details", "Show password") follow the app language.
    Binding {
        target: Theme
        property: "language"
        value: L10n.language
    }

    // The shell of the current form factor, made again when the form factor changes.
    Loader {
        id: frame
        anchors.fill: parent
        visible: !root.shellState.surfaceFailed
        focus: !root.shellState.quitDialogOpen && !root.shellState.surfaceFailed

        function load() {
            const surface = root.shellState.surface
            frame.setSource(Qt.resolvedUrl(surface === "tv" ? "TvShell.qml" : surface === "mobile" ? "MobileShell.qml" : "DesktopShell.qml"),
                           { shell: root.shellState, focus: true })
        }

        Component.onCompleted: frame.load()
    }


    // Without a form factor there is no shell to lay out: only a way to try again.
    Rectangle {
        anchors.fill: parent
        z: 3
        visible: root.shellState.surfaceFailed
        color: Theme.backdrop

        StatePanel {
            objectName: "boot:surface-error"
            anchors.centerIn: parent
            width: Math.min(parent.width - 32, 460)
            height: parent.height
            icon: "icon.warning"
            tone: "error"
            title: L10n.text("Unable to detect the surface", "Impossible de détecter la surface")
            primaryAction: !root.shellState.surfaceFailed ? null : ({
                label: L10n.text("Retry", "Réessayer"),
                icon: "icon.refresh",
                key: "boot:retry-surface",
                focusId: "boot:retry-surface",
                autofocusPriority: 100,
                region: "tv-page",
                handler: () => root.shellState.retrySurface()
            })
        }
    }

    // The channel picker a player opens, presented as a modal sheet.
    readonly property LivePlayerPickerHost livePickerHost: LivePlayerPickerHost {
        surface: root.shellState.surface
    }

    // The app's modal sheets ("Try another source" and the player's channel picker among them),
    // above the player's page.
    ModalRouteLayer {
        anchors.fill: parent
        z: 4
    }

    // The notices and the shell of the form factor make room for each other: the desktop bar
    // keeps the pill's room, the toasts keep above the mobile navigation.
    readonly property DesktopShell desktopShell: frame.item as DesktopShell
    readonly property MobileShell mobileShell: frame.item as MobileShell

    NoticesOverlay {
        id: notices
        anchors.fill: parent
        z: 5
        surface: root.shellState.surface
        barSlot: root.desktopShell ? root.desktopShell.noticeSlot : Qt.rect(0, 0, 0, 0)
        barRoomLimit: root.desktopShell ? root.desktopShell.noticeRoomLimit : 360
        bottomInset: root.mobileShell ? root.mobileShell.bottomInset : 0
        topBarShown: root.mobileShell ? root.mobileShell.topBarShown : true
        topInset: root.mobileShell ? root.mobileShell.topInset : 0
    }
    Binding {
        target: root.desktopShell
        property: "noticeRoom"
        value: notices.pillRoom
        when: root.desktopShell !== null
    }

    QuitDialog {
        anchors.fill: parent
        z: 10
        open: root.shellState.quitDialogOpen
        tv: root.shellState.surface === "tv"
        onAnswered: (answer) => root.shellState.answerQuit(answer)
        onOpenChanged: if (!open) frame.forceActiveFocus()
    }
}
