// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import QtQuick.Controls.Basic
import Ostrel.Core
import Ostrel.Design

// The modal card that hosts one source page on desktop (the add flow, the edit form, the
// add-on import) over the page that opened it. `show` loads the page with its properties;
// the close button, Escape or the page's end close it.
Item {
    id: frame
    objectName: "source-dialog"

    readonly property bool opened: loader.active
    readonly property var hosted: loader.item

    signal closed()

    function show(component, properties) {
        loader.active = false
        loader.pending = properties || ({})
        loader.sourceComponent = component
        loader.active = true
    }

    function close() {
        if (!loader.active)
            return
        loader.active = false
        loader.sourceComponent = undefined
        frame.closed()
    }

    anchors.fill: parent
    z: 20
    visible: opacity > 0
    opacity: loader.active ? 1 : 0
    Behavior on opacity { NumberAnimation { duration: 100 } }

    Rectangle {
        anchors.fill: parent
        color: Theme.scrim
        // Clicks stay in the dialog's layer.
        MouseArea { anchors.fill: parent; acceptedButtons: Qt.AllButtons; onWheel: (wheel) => wheel.accepted = true }
    }

    Rectangle {
        id: card
        objectName: "source-dialog:card"
        anchors.centerIn: parent
        width: Math.min(frame.width - 48, 720)
        height: Math.min(loader.implicitHeight > 0 ? loader.implicitHeight : 480,
                         Math.max(frame.height - 48, 320))
        radius: 20
        color: "#12141D"
        border.width: 1
        border.color: Theme.white10
        clip: true
        scale: loader.active ? 1 : 0.98
        Behavior on scale { NumberAnimation { duration: 100 } }

        TvOverlayScope {
            id: scope
            anchors.fill: parent
            focus: loader.active
            Keys.onEscapePressed: frame.close()

            Loader {
                id: loader
                property var pending: ({})
                anchors.fill: parent
                active: false
                focus: true
                onLoaded: {
                    for (const key in pending)
                        item[key] = pending[key]
                    item.forceActiveFocus()
                }
            }
        }

        DesignButton {
            objectName: "source-dialog:close"
            anchors.top: parent.top
            anchors.right: parent.right
            anchors.topMargin: 10
            anchors.rightMargin: 10
            kind: "text"
            icon: "icon.close"
            Accessible.name: L10n.text("Close", "Fermer")
            ToolTip.text: L10n.text("Close", "Fermer")
            ToolTip.visible: hovered
            onClicked: frame.close()
        }
    }
}
