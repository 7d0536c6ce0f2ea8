import QtQuick
import Ostrel.Design
import Ostrel.Design.Focus

// One action of a state panel. `action`: {label, handler, icon, key, focusId, autofocusPriority,
// region}. On TV a focusable pill (brand red for the primary action, white 12 % otherwise):
// a focus card of "tv-page", or a tile of the action's own region. Elsewhere a filled
// (primary) or outlined button; in the overlay density a filled or text button without icon.
Item {
    id: holder

    property var action: ({})
    property bool primary: false
    property bool autofocus: false
    property bool overlay: false
    property bool fullWidth: false

    readonly property string region: action.region === undefined ? "tv-page" : action.region
    readonly property bool hasIcon: !overlay && action.icon !== undefined && action.icon !== null && action.icon !== ""
    readonly property var control: loader.item

    function run() {
        if (typeof action.handler === "function")
            action.handler()
    }

    implicitWidth: loader.implicitWidth
    implicitHeight: loader.implicitHeight

    Loader {
        id: loader
        width: holder.fullWidth ? holder.width : implicitWidth
        sourceComponent: Theme.tv && !holder.overlay ? (holder.region === "tv-page" ? tvCard : tvTile) : plain
    }

    Component {
        id: pillContent
        Rectangle {
            implicitWidth: pillRow.implicitWidth + 48
            implicitHeight: pillRow.implicitHeight + 24
            radius: 999
            color: holder.primary ? Theme.brandRed : Qt.rgba(1, 1, 1, 0.12)

            Row {
                id: pillRow
                anchors.centerIn: parent
                spacing: 8
                Icon {
                    visible: holder.hasIcon
                    width: 20
                    height: 20
                    anchors.verticalCenter: parent.verticalCenter
                    name: holder.hasIcon ? holder.action.icon : ""
                    color: "#FFFFFFFF"
                }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: holder.action.label || ""
                    font: Theme.label1.font
                    color: "#FFFFFFFF"
                }
            }
        }
    }

    Component {
        id: tvCard
        FocusCard {
            objectName: holder.action.key || ""
            focusId: holder.action.focusId || ""
            radius: 999
            entryPriority: 100
            autofocus: holder.autofocus
            width: holder.fullWidth ? holder.width : implicitWidth
            onActivated: holder.run()
            Loader {
                width: parent.width
                sourceComponent: pillContent
            }
        }
    }

    Component {
        id: tvTile
        FocusableTile {
            objectName: holder.action.key || ""
            focusId: holder.action.focusId || ""
            region: holder.region
            radius: 999
            focusScale: 1
            padding: 0
            isEntryPoint: true
            entryPriority: 100
            handOffOnRemove: true
            autofocus: holder.autofocus
            width: holder.fullWidth ? holder.width : implicitWidth
            onActivated: holder.run()
            Loader {
                width: parent.width
                sourceComponent: pillContent
            }
        }
    }

    Component {
        id: plain
        DesignButton {
            objectName: holder.action.key || ""
            focusId: holder.action.focusId || ""
            region: holder.region
            kind: holder.primary ? "filled" : holder.overlay ? "text" : "outlined"
            text: holder.action.label || ""
            icon: holder.hasIcon ? holder.action.icon : ""
            autofocus: holder.autofocus
            onClicked: holder.run()
        }
    }
}
