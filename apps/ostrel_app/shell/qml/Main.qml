import QtQuick
import Ostrel.Design
import Ostrel.Shell

// The app's root surface: the shell of the form factor around the main router's pages, and
// the quit confirmation over everything.
Rectangle {
    id: root
    objectName: "app:root"
    color: Theme.backdrop

    AppShellState {
        id: shellState
        reduceMotion: Theme.reduceMotion
        onQuitRequested: Qt.quit()
    }

    Binding {
        target: Theme
        property: "surface"
        value: shellState.surface
    }

    Loader {
        id: frame
        anchors.fill: parent
        focus: !shellState.quitDialogOpen
        sourceComponent: desktopShell
    }

    Component {
        id: desktopShell
        DesktopShell {
            shell: shellState
            focus: true
        }
    }

    QuitDialog {
        anchors.fill: parent
        z: 10
        open: shellState.quitDialogOpen
        tv: shellState.surface === "tv"
        onAnswered: (answer) => shellState.answerQuit(answer)
        onOpenChanged: if (!open) frame.forceActiveFocus()
    }
}
