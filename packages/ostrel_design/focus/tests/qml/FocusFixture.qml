// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import Ostrel.Design.Focus

// A TV page as the shells build it: a side rail, a hero row, a grid of cards, a bottom control
// bar and an overlay, all under one focus root.
Item {
    id: root

    property var log: []
    property bool backEnabled: true
    // Controls that come later, with the focus they ask for.
    property bool lateControls: false

    function note(text) {
        log = log.concat([text]);
    }

    width: 1280
    height: 720
    // Whatever the focus root lets through.
    Keys.onPressed: event => root.note("outer-press:" + event.key)
    Keys.onReleased: event => {
        if (!event.isAutoRepeat && (event.key === Qt.Key_Return || event.key === Qt.Key_Back))
            root.note("outer-release:" + event.key);
    }

    component Face: Rectangle {
        property string label
        anchors.fill: parent
        radius: 8
        color: "#1d2230"

        Text {
            textFormat: Text.PlainText
            anchors.centerIn: parent
            text: parent.label
            color: "#e8eaf0"
            font.pixelSize: 16
        }
    }

    Rectangle {
        anchors.fill: parent
        color: "#0b0d12"
    }

    TvFocusShell {
        id: shell
        objectName: "shell"
        anchors.fill: parent
        tv: true
        route: "home"
        backEnabled: root.backEnabled
        onBackRequested: root.note("back")

        TvPageFocusState {
            objectName: "pageState"
            shell: shell
            routeKey: "home"
        }

        Column {
            x: 20
            y: 40
            spacing: 20

            Repeater {
                model: ["home", "search", "live", "settings"]

                FocusableTile {
                    required property string modelData
                    required property int index
                    width: 160
                    height: 60
                    radius: 8
                    region: "tv-rail"
                    focusId: "rail:" + modelData
                    isEntryPoint: index === 0
                    // The last rail entry clears the first card, as "clear recent" does.
                    onActivated: {
                        root.note("activate:" + focusId);
                        if (modelData === "settings" && cards.count > 0)
                            cards.remove(0);
                    }

                    Face {
                        label: modelData
                    }
                }
            }
        }

        FocusableTile {
            x: 240
            y: 40
            width: 200
            height: 60
            radius: 8
            focusScale: 1.02
            focusId: "hero:menu"
            autofocus: true
            isEntryPoint: true
            entryPriority: 100
            onActivated: overlay.open()

            Face {
                label: "Menu"
            }
        }

        FocusableTile {
            x: 460
            y: 40
            width: 200
            height: 60
            radius: 8
            focusId: "page:hold"
            onActivated: root.note("activate:page:hold")
            onLongPressed: root.note("long:page:hold")

            Face {
                label: "Hold me"
            }
        }

        FocusableTile {
            x: 680
            y: 40
            width: 200
            height: 60
            radius: 8
            focusId: "page:plain"
            onActivated: root.note("activate:page:plain")

            Face {
                label: "Plain"
            }
        }

        FocusableTile {
            id: dropTile
            x: 900
            y: 40
            width: 200
            height: 60
            radius: 8
            focusId: "page:drop"
            handOffOnRemove: false
            onLongPressed: dropTile.visible = false

            Face {
                label: "Hide me"
            }
        }

        ListModel {
            id: cards
            Component.onCompleted: {
                for (let slot = 0; slot < 12; ++slot)
                    append({ "slot": slot });
            }
        }

        Repeater {
            model: cards

            FocusCard {
                required property int slot
                required property int index
                x: 240 + (slot % 4) * 200
                y: 140 + Math.floor(slot / 4) * 130
                width: 180
                height: 110
                radius: 10
                focusId: "card:" + slot
                onActivated: root.note("activate:" + focusId)
                // Holding a card removes it, as a list does when its entry is deleted.
                onLongPressed: cards.remove(index)

                Face {
                    label: "Card " + slot
                }
            }
        }

        Row {
            x: 240
            y: 640
            spacing: 20

            Repeater {
                model: ["play", "next", "prev"]

                FocusableTile {
                    required property string modelData
                    width: 140
                    height: 50
                    radius: 25
                    region: "tv-player-controls"
                    focusId: "bar:" + modelData
                    onActivated: root.note("activate:" + focusId)

                    Face {
                        label: modelData
                        radius: 25
                    }
                }
            }
        }

        Loader {
            x: 240
            y: 580
            active: root.lateControls
            sourceComponent: FocusableTile {
                width: 140
                height: 40
                region: "tv-player-controls"
                focusId: "late:play"
                autofocus: true

                Face {
                    label: "late"
                }
            }
        }

        FocusScope {
            id: overlay
            objectName: "overlay"

            function open() {
                visible = true;
                overlayClose.requestFocus();
            }

            x: 340
            y: 250
            z: 10
            width: 600
            height: 180
            visible: false

            Rectangle {
                anchors.fill: parent
                radius: 16
                color: "#272d3d"
                border.color: "#3a4257"
            }

            Row {
                x: 30
                y: 60
                spacing: 20

                FocusableTile {
                    id: overlayClose
                    width: 160
                    height: 60
                    radius: 8
                    region: "tv-overlay"
                    focusId: "overlay:close"
                    isEntryPoint: true
                    onActivated: overlay.visible = false
                    onLongPressed: root.note("long:overlay:close")

                    Face {
                        label: "Close"
                    }
                }

                Repeater {
                    model: ["a", "b"]

                    FocusableTile {
                        required property string modelData
                        width: 160
                        height: 60
                        radius: 8
                        region: "tv-overlay"
                        focusId: "overlay:" + modelData
                        onActivated: root.note("activate:" + focusId)

                        Face {
                            label: modelData
                        }
                    }
                }
            }
        }
    }

    // A sheet laid above the focus root, as the app's modal layer lies beside its shell; its
    // list is a bare scope, hidden until its rows come.
    FocusScope {
        objectName: "beside"
        x: 900
        y: 400
        width: 300
        height: 200

        FocusScope {
            objectName: "beside:list"
            anchors.fill: parent
            visible: false
        }
    }
}
