import QtQuick
import Ostrel.Core
import Ostrel.Design
import Ostrel.Design.Focus
import Ostrel.LiveScreens

// The live page on TV: the channel to resume, a card that plays it in the player and what the
// player's keys do.
Item {
    id: layout
    objectName: "live:tv-layout"

    // The page's model: its launcher channel and resume action.
    property LiveScreenModel screen
    LiveTuningPlaceholder { anchors.fill: parent; visible: !layout.screen.entryResolved }
    LoadingIndicator {
        anchors.centerIn: parent
        visible: layout.screen.entryResolved && layout.screen.initialState === "loading"
        loaderStyle: "mono"
    }
    StatePanel {
        anchors.fill: parent
        visible: layout.screen.entryResolved && layout.screen.initialState === "none"
        icon: "icon.live"
        title: L10n.text("No channel available", "Aucune chaîne disponible")
        message: L10n.text("The active source does not return any usable live channel.",
                           "La source active ne retourne aucune chaîne live exploitable.")
    }
    Column {
        anchors.centerIn: parent
        width: Math.min(parent.width - 80, 720)
        visible: layout.screen.entryResolved && layout.screen.initialState === "channel"
        spacing: 14
        ChannelLogoTile {
            anchors.horizontalCenter: parent.horizontalCenter
            size: 40
            logo: layout.screen.initialLogo
            initials: layout.screen.initialInitials
            colourIndex: layout.screen.initialColour
        }
        Text {
            objectName: "live:tv-channel-name"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            elide: Text.ElideRight
            text: layout.screen.initialName
            color: Theme.textPrimary
            font: Theme.title2.font
        }
        Text {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            elide: Text.ElideRight
            text: layout.screen.initialSubtitle
            color: Theme.white70
        }
        FocusCard {
            id: resumeCard
            objectName: "live:tv-resume"
            focusId: "live:tv-resume"
            anchors.horizontalCenter: parent.horizontalCenter
            autofocus: true
            isEntryPoint: true
            entryPriority: 100
            width: resumeRow.implicitWidth + 40
            height: 56
            onActivated: layout.screen.resumeOnTv()
            Row {
                id: resumeRow
                anchors.centerIn: parent
                spacing: 10
                Icon { name: "icon.play"; width: 22; height: 22; color: "white"; anchors.verticalCenter: parent.verticalCenter }
                Text {
                    text: L10n.text("Resume live TV", "Reprendre le direct")
                    color: "white"
                    font.pixelSize: 18
                    anchors.verticalCenter: parent.verticalCenter
                }
            }
        }
        Text {
            objectName: "live:tv-hint"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            // Says what the player's keys do: left opens the channels.
            text: L10n.text("In the player: up and down to zap, left for channels and guide, right for the menu.",
                            "Dans le lecteur : haut et bas pour zapper, gauche pour les chaînes et le guide, droite pour le menu.")
            color: Theme.white70
        }
    }
}
