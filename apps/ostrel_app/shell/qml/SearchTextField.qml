// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import Ostrel.Core
import Ostrel.Design

// The shell's search field: a search glyph, the text, a clear button while there is text.
// Down and Up move the type-ahead selection, Enter submits, Escape closes the suggestions and
// leaves the field.
Rectangle {
    id: box

    required property var shell
    property string hint
    // The field gave up focus (submit, choice, Escape).
    signal released()
    readonly property bool fieldFocused: field.activeFocus

    function focusField() {
        field.forceActiveFocus()
    }

    height: 44
    radius: 22
    color: Qt.rgba(1, 1, 1, 0.05)
    border.width: 1
    border.color: field.activeFocus ? Qt.rgba(Theme.brandRed.r, Theme.brandRed.g, Theme.brandRed.b, 0.4)
                                    : Qt.rgba(1, 1, 1, 0.15)

    Icon {
        id: glyph
        anchors.left: parent.left
        anchors.leftMargin: 16
        anchors.verticalCenter: parent.verticalCenter
        width: 18
        height: 18
        name: "icon.search"
        color: Theme.white70
    }

    TextInput {
        id: field
        objectName: "shell:search-field"
        anchors.left: glyph.right
        anchors.leftMargin: 10
        anchors.right: clear.left
        anchors.verticalCenter: parent.verticalCenter
        color: "white"
        font: Theme.body2.font
        clip: true
        activeFocusOnTab: true
        selectByMouse: true
        text: box.shell.searchText
        onTextEdited: box.shell.typeSearchText(field.text)
        onActiveFocusChanged: if (field.activeFocus) box.shell.searchFocused()
        Keys.onDownPressed: box.shell.moveSelection(1)
        Keys.onUpPressed: box.shell.moveSelection(-1)
        Keys.onReturnPressed: box.shell.submitSearch()
        Keys.onEnterPressed: box.shell.submitSearch()
        Keys.onEscapePressed: {
            box.shell.dismissSuggestions()
            box.released()
        }

        Connections {
            target: box.shell
            function onSearchFocusReleased() { if (field.activeFocus) box.released() }
        }

        Text {
            textFormat: Text.PlainText
            anchors.fill: parent
            verticalAlignment: Text.AlignVCenter
            visible: field.text.length === 0
            text: box.hint
            color: Theme.white40
            font: field.font
            elide: Text.ElideRight
        }
    }

    Item {
        id: clear
        objectName: "shell:search-clear"
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        width: field.text.length > 0 ? 44 : 12
        height: 44
        Icon {
            anchors.centerIn: parent
            visible: field.text.length > 0
            width: 16
            height: 16
            name: "icon.close"
            color: Theme.white70
        }
        TapHandler {
            gesturePolicy: TapHandler.ReleaseWithinBounds
            enabled: field.text.length > 0
            onTapped: box.shell.clearSearch()
        }
    }
}
