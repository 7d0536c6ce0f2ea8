// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import Ostrel.Core
import Ostrel.Design
import Ostrel.Design.Focus
import Ostrel.Account

// One profile of the account screen's list: its avatar, name and badges, and the actions the
// screen allows for it. An action the screen does not allow is not given (canRemovePin,
// canDelete false). On TV the actions are buttons; elsewhere Select (or the current mark), a
// menu for the rest, and a tap on the row edits.
Item {
    id: row

    property var profile: ({})
    property bool isCurrent: false
    property bool canRemovePin: false
    property bool canDelete: false
    property bool tvSelected: false
    property bool tvAutofocus: false
    property int tvFocusPriority: 0
    property bool menuOpen: false
    // The open menu hangs over the rows after this one: above them, it takes its own clicks.
    z: row.menuOpen ? 1 : 0

    // TV: the Select button takes the focus (the screen's entry point).
    function focusSelect() { tvSelect.requestFocus() }

    signal selectRequested()
    signal editRequested()
    signal removePinRequested()
    signal deleteRequested()

    objectName: "profile-row:" + (profile.id || "")
    implicitHeight: content.implicitHeight + 24 + 1
    height: implicitHeight

    Rectangle {
        anchors.fill: parent
        anchors.bottomMargin: 1
        color: !Theme.tv && rowHover.hovered ? "#0FFFFFFF" : "transparent"
        Behavior on color { ColorAnimation { duration: 200 } }
    }
    HoverHandler { id: rowHover; enabled: !Theme.tv; cursorShape: Qt.PointingHandCursor }
    TapHandler { enabled: !Theme.tv; onTapped: row.editRequested() }

    Row {
        id: content
        x: 14
        y: 12
        width: row.width - 28
        spacing: 12

        ProfileAvatar {
            anchors.verticalCenter: parent.verticalCenter
            avatarKey: row.profile.avatarKey || ""
            size: 40
            ringWidth: 1.5
            ringColor: row.isCurrent ? Qt.rgba(Theme.accentRed.r, Theme.accentRed.g, Theme.accentRed.b, 0.4) : "transparent"
            background: "#0DFFFFFF"
        }
        Flow {
            anchors.verticalCenter: parent.verticalCenter
            width: content.width - 40 - 12 - 8 - actions.width - 12
            spacing: 4
            Text {
                textFormat: Text.PlainText
                objectName: row.objectName + ":name"
                text: row.profile.name || ""
                font.family: Theme.body1.font.family
                font.pixelSize: Theme.body1.font.pixelSize
                font.weight: Font.Medium
                color: Theme.textPrimary
            }
            StatusBadge {
                objectName: row.objectName + ":admin"
                visible: row.profile.isDefault === true
                text: "Admin"
                tint: Theme.accentRed
            }
            StatusBadge {
                objectName: row.objectName + ":pin-badge"
                visible: row.profile.isProtected === true
                text: L10n.text("PIN enabled", "PIN actif")
                icon: "icon.lock"
                tint: Theme.white70
            }
        }
        Item { width: 8; height: 1 }
        Flow {
            id: actions
            anchors.verticalCenter: parent.verticalCenter
            // A pointer row's few actions stay on one line; TV's buttons wrap only when the
            // row leaves the name less than 200. The width comes from the buttons themselves: a
            // Flow's own implicit width follows the width it was given, one button at start.
            readonly property real tvButtonsWidth: tvSelect.implicitWidth + spacing + tvEdit.implicitWidth
                + (tvRemovePin.visible ? spacing + tvRemovePin.implicitWidth : 0)
                + (tvDelete.visible ? spacing + tvDelete.implicitWidth : 0)
            width: Theme.tv ? Math.max(tvSelect.implicitWidth, Math.min(tvButtonsWidth, content.width - 40 - 12 - 8 - 12 - 200))
                : (currentMark.visible ? currentMark.width : 0) + (pointerSelect.visible ? pointerSelect.implicitWidth : 0)
                  + (pointerMenu.visible ? pointerMenu.implicitWidth + spacing : 0)
            spacing: 8
            // TV: every action is a button; Select stays on the current profile's row too.
            DesignButton {
                id: tvSelect
                visible: Theme.tv
                objectName: row.objectName + ":select"
                kind: "outlined"
                radius: 20
                text: L10n.text("Select", "Choisir")
                autofocus: row.tvAutofocus
                isEntryPoint: row.tvAutofocus
                entryPriority: row.tvFocusPriority
                onClicked: row.selectRequested()
            }
            DesignButton {
                id: tvEdit
                visible: Theme.tv
                objectName: row.objectName + ":edit"
                kind: "outlined"
                radius: 20
                text: L10n.text("Edit", "Modifier")
                onClicked: row.editRequested()
            }
            DesignButton {
                id: tvRemovePin
                visible: Theme.tv && row.canRemovePin
                objectName: row.objectName + ":remove-pin"
                kind: "outlined"
                radius: 20
                text: L10n.text("Remove PIN", "Supprimer le PIN")
                onClicked: row.removePinRequested()
            }
            DesignButton {
                id: tvDelete
                visible: Theme.tv && row.canDelete
                objectName: row.objectName + ":delete"
                kind: "outlined"
                radius: 20
                text: L10n.text("Delete", "Supprimer")
                onClicked: row.deleteRequested()
            }
            // Pointer: the current mark or Select, then the menu.
            Icon {
                id: currentMark
                visible: !Theme.tv && row.isCurrent
                objectName: row.objectName + ":current"
                width: 36
                height: 20
                name: "icon.check"
                color: Theme.accentRed
            }
            DesignButton {
                id: pointerSelect
                visible: !Theme.tv && !row.isCurrent
                objectName: row.objectName + ":select"
                kind: "outlined"
                horizontalPadding: 14
                verticalPadding: 8
                font: Theme.label2.font
                text: L10n.text("Select", "Choisir")
                onClicked: row.selectRequested()
            }
            DesignButton {
                id: pointerMenu
                visible: !Theme.tv && (row.canRemovePin || row.canDelete)
                objectName: row.objectName + ":menu"
                kind: "text"
                icon: "icon.more"
                iconSize: 20
                foreground: Theme.white70
                text: ""
                onClicked: row.menuOpen = !row.menuOpen
            }
        }
    }

    Rectangle {
        objectName: row.objectName + ":menu-list"
        visible: row.menuOpen && !Theme.tv
        z: 10
        anchors.right: parent.right
        anchors.rightMargin: 14
        y: content.y + content.height
        width: menuColumn.implicitWidth
        height: menuColumn.implicitHeight
        radius: 14
        color: "#FF0E1016"
        border.color: Theme.white10
        Column {
            id: menuColumn
            padding: 6
            DesignButton {
                visible: row.canRemovePin
                objectName: row.objectName + ":menu-pin"
                kind: "text"
                icon: "icon.lock"
                foreground: Theme.textPrimary
                text: L10n.text("Remove PIN", "Supprimer le PIN")
                onClicked: { row.menuOpen = false; row.removePinRequested() }
            }
            DesignButton {
                visible: row.canDelete
                objectName: row.objectName + ":menu-delete"
                kind: "text"
                icon: "icon.delete"
                foreground: Theme.errorRed
                text: L10n.text("Delete", "Supprimer")
                onClicked: { row.menuOpen = false; row.deleteRequested() }
            }
        }
    }

    Rectangle {
        anchors.bottom: parent.bottom
        x: 14
        width: row.width - 28
        height: 1
        color: Theme.white04
    }
}
