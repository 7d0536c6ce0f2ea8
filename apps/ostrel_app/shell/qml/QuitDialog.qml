import QtQuick
import Ostrel.Core
import Ostrel.Design
import Ostrel.Design.Focus

// "Quit Ostrel?": Cancel answers false, Quit true, Escape or a tap outside none. On TV the
// actions are pill buttons of the overlay region with Cancel focused first.
FocusScope {
    id: dialog
    objectName: "quit-dialog"

    property bool open: false
    property bool tv: false
    signal answered(var answer)

    visible: open
    focus: open
    onOpenChanged: if (open) cancel.forceActiveFocus()

    Keys.onEscapePressed: dialog.answered(undefined)
    Keys.onBackPressed: dialog.answered(undefined)

    Rectangle {
        anchors.fill: parent
        color: Theme.scrim
        TapHandler { onTapped: dialog.answered(undefined) }
    }

    Rectangle {
        id: card
        anchors.centerIn: parent
        width: Math.min(420, dialog.width - 48)
        height: content.implicitHeight + 48
        radius: Theme.radiusPanel
        color: "#11131B"
        border.color: Theme.white10
        TapHandler {}

        Column {
            id: content
            anchors.fill: parent
            anchors.margins: 24
            spacing: 24

            Text {
                objectName: "quit-dialog:title"
                width: parent.width
                text: L10n.text("Quit Ostrel?", "Quitter Ostrel ?")
                color: "white"
                font: Theme.title1.font
                wrapMode: Text.Wrap
            }

            Row {
                anchors.right: parent.right
                spacing: 12

                DesignButton {
                    id: cancel
                    objectName: "exit:cancel"
                    focusId: "exit:cancel"
                    region: "tv-overlay"
                    kind: dialog.tv ? "tonal" : "text"
                    fill: dialog.tv ? Theme.white12 : "transparent"
                    foreground: dialog.tv ? "white" : Theme.white70
                    radius: dialog.tv ? height / 2 : Theme.radiusInput
                    horizontalPadding: dialog.tv ? 24 : 12
                    verticalPadding: dialog.tv ? 12 : 10
                    autofocus: true
                    text: L10n.text("Cancel", "Annuler")
                    KeyNavigation.right: quit
                    onClicked: dialog.answered(false)
                }
                DesignButton {
                    id: quit
                    objectName: "exit:confirm"
                    focusId: "exit:confirm"
                    region: "tv-overlay"
                    kind: "filled"
                    fill: Theme.brandRed
                    foreground: "white"
                    radius: dialog.tv ? height / 2 : Theme.radiusInput
                    horizontalPadding: 24
                    verticalPadding: 12
                    text: L10n.text("Quit", "Quitter")
                    KeyNavigation.left: cancel
                    onClicked: dialog.answered(true)
                }
            }
        }
    }
}
