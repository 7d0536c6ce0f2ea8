import QtQuick
import QtQuick.Window

// The host's own frame over the app's content: the title strip with the window buttons (the
// host lays them out), and the edges that resize the frameless window.
Item {
    id: chrome

    property bool buttonsVisible: true
    property bool fullScreen: false
    property bool maximized: false

    signal closeRequested()
    signal minimiseRequested()
    signal zoomRequested()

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
            color: area.pressed ? "#8a90a0" : area.containsMouse
                   ? (button.kind === "close" ? "#e5484d" : "#6b7180") : "#3a3f4b"

            // Glyphs show on hover, drawn with bars so no font is needed.
            Item {
                anchors.centerIn: parent
                width: 8
                height: 8
                visible: area.containsMouse

                Rectangle {
                    visible: button.kind === "close"
                    anchors.centerIn: parent
                    width: 10; height: 1.5; rotation: 45; color: "#101217"
                }
                Rectangle {
                    visible: button.kind === "close"
                    anchors.centerIn: parent
                    width: 10; height: 1.5; rotation: -45; color: "#101217"
                }
                Rectangle {
                    visible: button.kind === "minimise"
                    anchors.centerIn: parent
                    width: 8; height: 1.5; color: "#101217"
                }
                Rectangle {
                    visible: button.kind === "zoom"
                    anchors.centerIn: parent
                    width: 7; height: 7; color: "transparent"
                    border.color: "#101217"; border.width: 1.5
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
        height: 68

        // Dragging the strip moves the window the way the desktop moves windows.
        DragHandler {
            target: null
            onActiveChanged: if (active && chrome.Window.window) chrome.Window.window.startSystemMove()
        }
        TapHandler {
            onDoubleTapped: chrome.zoomRequested()
        }

        // Placed side by side here; the host then lays them out.
        WindowButton {
            objectName: "window:close"
            kind: "close"
            x: 0
            visible: chrome.buttonsVisible && !chrome.fullScreen
            onActivated: chrome.closeRequested()
        }
        WindowButton {
            objectName: "window:minimise"
            kind: "minimise"
            x: 36
            visible: chrome.buttonsVisible && !chrome.fullScreen
            onActivated: chrome.minimiseRequested()
        }
        WindowButton {
            objectName: "window:zoom"
            kind: "zoom"
            x: 72
            visible: chrome.buttonsVisible && !chrome.fullScreen
            onActivated: chrome.zoomRequested()
        }
    }

    // Resize edges of the frameless window; idle while it fills the screen.
    component ResizeEdge: MouseArea {
        property int edges
        enabled: !chrome.maximized && !chrome.fullScreen
        onPressed: if (chrome.Window.window) chrome.Window.window.startSystemResize(edges)
    }
    readonly property int edge: 6

    ResizeEdge { edges: Qt.LeftEdge; cursorShape: Qt.SizeHorCursor
        x: 0; y: chrome.edge; width: chrome.edge; height: chrome.height - 2 * chrome.edge }
    ResizeEdge { edges: Qt.RightEdge; cursorShape: Qt.SizeHorCursor
        x: chrome.width - chrome.edge; y: chrome.edge; width: chrome.edge; height: chrome.height - 2 * chrome.edge }
    ResizeEdge { edges: Qt.TopEdge; cursorShape: Qt.SizeVerCursor
        x: chrome.edge; y: 0; width: chrome.width - 2 * chrome.edge; height: chrome.edge }
    ResizeEdge { edges: Qt.BottomEdge; cursorShape: Qt.SizeVerCursor
        x: chrome.edge; y: chrome.height - chrome.edge; width: chrome.width - 2 * chrome.edge; height: chrome.edge }
    ResizeEdge { edges: Qt.TopEdge | Qt.LeftEdge; cursorShape: Qt.SizeFDiagCursor
        x: 0; y: 0; width: chrome.edge; height: chrome.edge }
    ResizeEdge { edges: Qt.TopEdge | Qt.RightEdge; cursorShape: Qt.SizeBDiagCursor
        x: chrome.width - chrome.edge; y: 0; width: chrome.edge; height: chrome.edge }
    ResizeEdge { edges: Qt.BottomEdge | Qt.LeftEdge; cursorShape: Qt.SizeBDiagCursor
        x: 0; y: chrome.height - chrome.edge; width: chrome.edge; height: chrome.edge }
    ResizeEdge { edges: Qt.BottomEdge | Qt.RightEdge; cursorShape: Qt.SizeFDiagCursor
        x: chrome.width - chrome.edge; y: chrome.height - chrome.edge; width: chrome.edge; height: chrome.edge }
}
