// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import Ostrel.Design
import Ostrel.Launcher

// A details page's primary action: it follows the title's stream search and plays the first
// ranked stream ("Play" or "Resume"), or offers the search of the user's own sources. On TV and
// desktop a pill with its caption beneath; on mobile the full width with the source line.
Column {
    id: control
    objectName: "detail:play-control"

    required property DetailsPageModel model
    property string surface: "desktop"
    readonly property bool mobile: control.surface === "mobile"
    readonly property bool tv: control.surface === "tv"
    readonly property bool enabledNow: control.model.playEnabled
    // Where the film stopped, drawn only on a button that resumes it.
    readonly property real fraction: control.model.playAction === "play" ? control.model.resumeFraction : -1
    signal openSources()
    // On TV and the desktop the button takes the keys once, when the page first shows it.
    property bool tookFocus: false

    spacing: 8

    DesignButton {
        id: button
        objectName: "detail:play"
        focusId: "detail:play"
        autofocus: !control.mobile
        // On TV the page's way in: a page opened during the route's move, when autofocus
        // waits, still takes its focus here.
        isEntryPoint: control.tv
        entryPriority: control.tv ? 100 : 0
        kind: "tonal"
        enabled: true
        opacity: 1
        text: control.model.playLabel
        icon: control.model.playAction === "search" ? "icon.search" : control.mobile ? "" : "icon.play"
        busy: control.model.playBusy || control.model.starting
        fill: control.enabledNow ? Theme.brandRed : Qt.rgba(1, 1, 1, 0.06)
        foreground: control.enabledNow ? "white" : Qt.rgba(1, 1, 1, 0.38)
        radius: control.mobile ? 14 : height / 2
        borderColor: button.focused && control.tv ? "white" : "transparent"
        borderWidth: button.focused && control.tv ? 2.5 : 0
        scale: button.focused && control.tv ? 1.04 : 1
        width: control.mobile ? control.width : Math.max(180, Math.min(420, implicitWidth))
        implicitHeight: control.tv ? 52 : control.mobile ? 52 : 48
        // The theme's label in bold: setting only `font.bold` would drop the label's size.
        font: Qt.font({ family: Theme.label1.font.family, pixelSize: Theme.label1.font.pixelSize, bold: true })
        onClicked: if (control.enabledNow) control.model.play()
        // On TV and desktop the pill's colours and width follow the search over 220 ms.
        Behavior on fill {
            enabled: !control.mobile
            ColorAnimation { duration: Motion.motionDuration(220) }
        }
        Behavior on foreground {
            enabled: !control.mobile
            ColorAnimation { duration: Motion.motionDuration(220) }
        }
        Behavior on width {
            enabled: !control.mobile
            NumberAnimation { duration: Motion.motionDuration(220); easing.type: Easing.OutCubic }
        }
        onVisibleChanged: {
            if (visible && !control.mobile && !control.tookFocus) {
                control.tookFocus = true
                button.requestFocus()
            }
        }


        // Resume mark: a bar along the bottom on TV and desktop, a veil over the part not yet
        // watched on mobile.
        Rectangle {
            objectName: "detail:play-resume-bar"
            visible: control.fraction >= 0 && !control.mobile
            anchors.bottom: parent.bottom
            anchors.horizontalCenter: parent.horizontalCenter
            width: parent.width - parent.radius * 2
            height: 4
            radius: 2
            color: Qt.rgba(1, 1, 1, 0.28)
            Rectangle {
                width: parent.width * Math.max(0, control.fraction)
                height: parent.height
                radius: 2
                color: "white"
            }
        }
        Rectangle {
            objectName: "detail:play-resume-veil"
            visible: control.fraction >= 0 && control.mobile
            anchors.right: parent.right
            anchors.top: parent.top
            anchors.bottom: parent.bottom
            width: parent.width * (1 - Math.max(0, control.fraction))
            radius: parent.radius
            color: Qt.rgba(0, 0, 0, 0.35)
        }
    }

    Text {
        textFormat: Text.PlainText
        objectName: "detail:play-caption"
        // On mobile the source line tells of the stream found; only the search's offer has a caption.
        visible: (!control.mobile || control.model.playAction === "search") && text.length > 0
        width: Math.max(button.width, implicitWidth)
        text: control.model.playCaption
        color: Theme.white70
        font: Theme.label2.font
        elide: Text.ElideRight
    }

    // Mobile: where the search stands, then the first stream's source and how many there are;
    // with two or more a tap opens them all.
    SearchStatusStrip {
        id: sourceLine
        objectName: "detail:source-line"
        visible: control.mobile && control.model.sourceLine.length > 0
        width: control.width
        title: control.model.sourceLine
        subtitle: control.model.sourceLineCount
        busy: control.model.sourceLineBusy
        actionable: control.model.candidates.length >= 2
        onActivated: control.openSources()
    }
}
