import QtQuick
import Ostrel.Core
import Ostrel.Design
import Ostrel.Launcher
import Ostrel.LiveScreens
import Ostrel.Shell

// The app's root surface: the shell of the form factor around the main router's pages, and
// the quit confirmation over everything.
Rectangle {
    id: root
    objectName: "app:root"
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
        focus: !root.shellState.quitDialogOpen

        function load() {
            const surface = root.shellState.surface
            frame.setSource(Qt.resolvedUrl(surface === "tv" ? "TvShell.qml" : surface === "mobile" ? "MobileShell.qml" : "DesktopShell.qml"),
                           { shell: root.shellState, focus: true })
        }

        Component.onCompleted: frame.load()
    }


    // The channel picker a player opens, above its page.
    LivePlayerPickerLayer {
        anchors.fill: parent
        z: 4
        surface: root.shellState.surface
    }

    // The app's modal sheets ("Try another source" among them), above the player's page.
    ModalRouteLayer {
        anchors.fill: parent
        z: 4
    }

    NoticesOverlay {
        anchors.fill: parent
        z: 5
        surface: root.shellState.surface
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
