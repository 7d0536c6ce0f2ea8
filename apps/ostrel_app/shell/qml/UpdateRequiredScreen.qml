// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import Ostrel.Core
import Ostrel.Design
import Ostrel.Updates

// "Update needed": this build must be replaced before the app goes on. The only ways on are
// the update itself or a new check.
Item {
    id: page
    objectName: "route:update-required"

    // The screen's arguments from the route (location, path and query values, extra value).
    property var route: ({})

    readonly property AppUpdateScreenState updates: AppUpdateScreenState {}

    PageBackdrop {
        anchors.fill: parent
    }

    Flickable {
        id: scroll
        anchors.fill: parent
        contentWidth: width
        contentHeight: Math.max(height, column.implicitHeight + 96)
        boundsBehavior: Flickable.StopAtBounds
        clip: true

        Column {
            id: column
            objectName: "update-required:content"
            width: Math.min(460, scroll.width - 64)
            x: (scroll.width - width) / 2
            y: Math.max(48, (scroll.contentHeight - implicitHeight) / 2)

            // The first check still runs.
            UpdateCheckingNotice {
                visible: !page.updates.hasState
                width: parent.width
            }

            Column {
                visible: page.updates.hasState
                width: parent.width

                Text {
                    textFormat: Text.PlainText
                    objectName: "update-required:title"
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    text: L10n.text("Update needed", "Mise à jour nécessaire")
                    color: Theme.textPrimary
                    font: Theme.title1.font
                    wrapMode: Text.Wrap
                }
                Item { width: 1; height: 10 }
                Text {
                    textFormat: Text.PlainText
                    objectName: "update-required:message"
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    text: page.updates.requiredMessage
                    color: Theme.white70
                    font: Theme.body1.font
                    wrapMode: Text.Wrap
                }

                Item { visible: page.updates.showsProgress; width: 1; height: 28 }
                // Indeterminate: a segment sweeping along a rounded track.
                Rectangle {
                    id: track
                    objectName: "update-required:progress"
                    visible: page.updates.showsProgress
                    width: parent.width
                    height: 4
                    radius: 2
                    color: Theme.white12
                    clip: true

                    Rectangle {
                        id: sweep
                        width: track.width * 0.3
                        height: track.height
                        radius: 2
                        color: Theme.brandRed

                        NumberAnimation on x {
                            running: track.visible && !Theme.reduceMotion
                            from: -sweep.width
                            to: track.width
                            duration: 1200
                            loops: Animation.Infinite
                        }
                    }
                }

                Item { visible: page.updates.showsAction; width: 1; height: 36 }
                DesignButton {
                    id: action
                    objectName: "boot:update-required"
                    visible: page.updates.showsAction
                    focus: visible
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: Theme.tv ? implicitWidth : parent.width
                    kind: "filled"
                    fill: Theme.tv ? "#D90416" : Theme.brandRed
                    radius: Theme.tv ? height / 2 : Theme.radiusInput
                    horizontalPadding: Theme.tv ? 24 : 18
                    verticalPadding: Theme.tv ? 12 : 14
                    iconSize: 20
                    icon: page.updates.actionIcon
                    text: page.updates.actionText
                    onClicked: page.updates.runPrimaryAction()
                    Component.onCompleted: if (visible) forceActiveFocus()
                    onVisibleChanged: if (visible) forceActiveFocus()
                }
            }
        }
    }
}
