import QtQuick
import Ostrel.Design

// One row of a settings group: title, optional subtitle, optional leading and trailing items.
// On TV the focused row shows the white focus border.
FocusScope {
    id: row

    property string title
    property string subtitle
    property bool divider: false
    property bool enabled: true
    property Component leading
    property Component trailing

    signal tapped()

    implicitHeight: Math.max(Theme.tv ? 60 : 52, texts.implicitHeight + 20)
    activeFocusOnTab: true

    Keys.onReturnPressed: if (row.enabled) row.tapped()
    Keys.onEnterPressed: if (row.enabled) row.tapped()
    Keys.onSpacePressed: if (row.enabled) row.tapped()

    Rectangle {
        anchors.fill: parent
        anchors.margins: 2
        radius: Theme.radiusInput
        color: area.containsMouse && row.enabled ? Theme.hoverTint : "transparent"
        border.width: Theme.tv && row.activeFocus ? 2.5 : 0
        border.color: "#FFFFFFFF"

        Behavior on color {
            ColorAnimation { duration: Motion.motionDuration(Theme.durationInk) }
        }
    }

    Loader {
        id: lead
        active: row.leading !== null
        sourceComponent: row.leading
        anchors.left: parent.left
        anchors.leftMargin: 16
        anchors.verticalCenter: parent.verticalCenter
    }

    Column {
        id: texts
        anchors.left: lead.active ? lead.right : parent.left
        anchors.leftMargin: lead.active ? 12 : 16
        anchors.right: trail.left
        anchors.rightMargin: 12
        anchors.verticalCenter: parent.verticalCenter
        spacing: 2

        Text {
            width: parent.width
            text: row.title
            elide: Text.ElideRight
            color: row.enabled ? Theme.textPrimary : Theme.white40
            font: Theme.body1.font
        }
        Text {
            width: parent.width
            visible: row.subtitle.length > 0
            text: row.subtitle
            elide: Text.ElideRight
            color: Theme.white70
            font: Theme.body3.font
        }
    }

    Loader {
        id: trail
        active: row.trailing !== null
        sourceComponent: row.trailing
        anchors.right: parent.right
        anchors.rightMargin: 16
        anchors.verticalCenter: parent.verticalCenter
        width: active ? implicitWidth : 0
    }

    Rectangle {
        visible: row.divider
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.leftMargin: 16
        anchors.bottom: parent.bottom
        height: 1
        color: Theme.white08
    }

    MouseArea {
        id: area
        anchors.fill: parent
        hoverEnabled: true
        enabled: row.enabled
        onClicked: {
            row.forceActiveFocus()
            row.tapped()
        }
    }
}
