// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import QtQuick.Window
import Ostrel.Design
import Ostrel.Host

// The host's own frame over the app's content: the title strip along the top with the window
// buttons 20 from its left edge, and the edges that resize the frameless window.
Item {
    id: chrome

    required property WindowControls controls
    readonly property int edge: 6
    readonly property bool buttonsShown: controls.buttonsVisible && !controls.fullScreen

    component WindowButton: Item {
        id: button

        property string kind
        signal activated()

        width: 28
        height: 28

        Rectangle {
            anchors.centerIn: parent
            width: 14
            height: 14
            radius: 7
            color: area.pressed ? Theme.white70 : area.containsMouse
                   ? (button.kind === "close" ? Theme.errorRed : Theme.white40) : Theme.surfaceAlt

            // Glyphs show on hover, drawn with bars so no font is needed.
            Item {
                anchors.centerIn: parent
                width: 8
                height: 8
                visible: area.containsMouse

                Rectangle {
                    visible: button.kind === "close"
                    anchors.centerIn: parent
                    width: 10; height: 1.5; rotation: 45; color: Theme.backdrop
                }
                Rectangle {
                    visible: button.kind === "close"
                    anchors.centerIn: parent
                    width: 10; height: 1.5; rotation: -45; color: Theme.backdrop
                }
                Rectangle {
                    visible: button.kind === "minimise"
                    anchors.centerIn: parent
                    width: 8; height: 1.5; color: Theme.backdrop
                }
                Rectangle {
                    visible: button.kind === "maximise"
                    anchors.centerIn: parent
                    width: 7; height: 7; color: "transparent"
                    border.color: Theme.backdrop; border.width: 1.5
                }
            }
        }

        MouseArea {
            id: area
            anchors.fill: parent
            hoverEnabled: true
            onClicked: button.activated()
        }
    }

    Item {
        id: strip
        objectName: "window:title-strip"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        height: 68

        // Dragging the strip moves the window the way the desktop moves windows.
        DragHandler {
            enabled: chrome.controls.stripDragEnabled
            target: null
            onActiveChanged: if (active && chrome.Window.window) chrome.Window.window.startSystemMove()
        }
        TapHandler {
            enabled: chrome.controls.stripDragEnabled
            onDoubleTapped: chrome.controls.requestMaximiseToggle()
        }

        Row {
            x: 20
            anchors.verticalCenter: parent.verticalCenter
            spacing: 8
            visible: chrome.buttonsShown

            WindowButton {
                objectName: "window:close"
                kind: "close"
                onActivated: chrome.controls.requestClose()
            }
            WindowButton {
                objectName: "window:minimise"
                kind: "minimise"
                onActivated: chrome.controls.requestMinimise()
            }
            WindowButton {
                objectName: "window:zoom"
                kind: "maximise"
                onActivated: chrome.controls.requestMaximiseToggle()
            }
        }
    }

    // Resize edges of the frameless window; idle while it fills the screen.
    component ResizeEdge: MouseArea {
        id: resizeEdge
        required property WindowControls controls
        property int edges
        enabled: !controls.maximised && !controls.fullScreen
        onPressed: if (resizeEdge.Window.window) resizeEdge.Window.window.startSystemResize(resizeEdge.edges)
    }

    ResizeEdge { controls: chrome.controls; edges: Qt.LeftEdge; cursorShape: Qt.SizeHorCursor
        x: 0; y: chrome.edge; width: chrome.edge; height: chrome.height - 2 * chrome.edge }
    ResizeEdge { controls: chrome.controls; edges: Qt.RightEdge; cursorShape: Qt.SizeHorCursor
        x: chrome.width - chrome.edge; y: chrome.edge; width: chrome.edge; height: chrome.height - 2 * chrome.edge }
    ResizeEdge { controls: chrome.controls; edges: Qt.TopEdge; cursorShape: Qt.SizeVerCursor
        x: chrome.edge; y: 0; width: chrome.width - 2 * chrome.edge; height: chrome.edge }
    ResizeEdge { controls: chrome.controls; edges: Qt.BottomEdge; cursorShape: Qt.SizeVerCursor
        x: chrome.edge; y: chrome.height - chrome.edge; width: chrome.width - 2 * chrome.edge; height: chrome.edge }
    ResizeEdge { controls: chrome.controls; edges: Qt.TopEdge | Qt.LeftEdge; cursorShape: Qt.SizeFDiagCursor
        x: 0; y: 0; width: chrome.edge; height: chrome.edge }
    ResizeEdge { controls: chrome.controls; edges: Qt.TopEdge | Qt.RightEdge; cursorShape: Qt.SizeBDiagCursor
        x: chrome.width - chrome.edge; y: 0; width: chrome.edge; height: chrome.edge }
    ResizeEdge { controls: chrome.controls; edges: Qt.BottomEdge | Qt.LeftEdge; cursorShape: Qt.SizeBDiagCursor
        x: 0; y: chrome.height - chrome.edge; width: chrome.edge; height: chrome.edge }
    ResizeEdge { controls: chrome.controls; edges: Qt.BottomEdge | Qt.RightEdge; cursorShape: Qt.SizeFDiagCursor
        x: chrome.width - chrome.edge; y: chrome.height - chrome.edge; width: chrome.edge; height: chrome.edge }
}
