import QtQuick
import Ostrel.Core
import Ostrel.Design
import Ostrel.Playback

// The TV controls while they show: back and title at the top, the transport in the centre, the
// seek bar and time at the bottom.
Item {
    id: tv

    required property PlayerScreenModel screen
    readonly property var player: tv.screen.player
    readonly property bool live: tv.player ? tv.player.live : false

    BackButtonControl {
        objectName: "player:back"
        x: 48
        y: 40
        label: L10n.text("Back", "Retour")
        onClicked: tv.screen.close()
    }
    Text {
        x: 110
        y: 44
        visible: !tv.live
        text: tv.player ? tv.player.title : ""
        color: "white"
        font.pixelSize: 26
        font.bold: true
    }
    Row {
        anchors.centerIn: parent
        spacing: 36
        PlayerIconButton {
            objectName: "player:rewind"
            visible: !tv.live
            anchors.verticalCenter: parent.verticalCenter
            size: 64
            glyph: "−10"
            label: L10n.text("Rewind 10 seconds", "Reculer de 10 secondes")
            onClicked: tv.screen.seekBy(-10)
        }
        PlayerIconButton {
            objectName: "player:play-pause"
            anchors.verticalCenter: parent.verticalCenter
            size: 88
            icon: tv.screen.playing ? "icon.pause" : "icon.play"
            label: tv.screen.playing ? "Pause" : L10n.text("Play", "Lecture")
            onClicked: tv.screen.togglePlay()
        }
        PlayerIconButton {
            objectName: "player:forward"
            visible: !tv.live
            anchors.verticalCenter: parent.verticalCenter
            size: 64
            glyph: "+10"
            label: L10n.text("Forward 10 seconds", "Avancer de 10 secondes")
            onClicked: tv.screen.seekBy(10)
        }
    }
    Column {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 48
        spacing: 10
        PlayerScrubber {
            objectName: "player:seek-bar"
            width: parent.width
            visible: !tv.live
            screen: tv.screen
        }
        Text {
            visible: !tv.live
            text: tv.screen.formatTime(tv.screen.position) + " / " + tv.screen.formatTime(tv.screen.duration)
            color: "white"
            font.pixelSize: 20
        }
    }
}
