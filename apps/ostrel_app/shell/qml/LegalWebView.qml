// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import Ostrel.Core
import Ostrel.Design

// A legal document read in the app, under a veil of the background colour until it has come.
Item {
    id: view

    property string content
    property bool loaded: false
    property color background: "#090B11"

    Flickable {
        id: reader
        anchors.fill: parent
        anchors.margins: 20
        visible: view.loaded
        contentWidth: width
        contentHeight: documentText.implicitHeight
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        Text {
            id: documentText
            objectName: "legal:text"
            width: reader.width
            wrapMode: Text.Wrap
            textFormat: Text.MarkdownText
            text: view.content
            font: Theme.body1.font
            color: Theme.textPrimary
            linkColor: Theme.white70
            onLinkActivated: link => Qt.openUrlExternally(link)
            HoverHandler { cursorShape: documentText.hoveredLink.length > 0 ? Qt.PointingHandCursor : Qt.ArrowCursor }
        }
    }
    Rectangle {
        objectName: "legal-web-view:veil"
        anchors.fill: parent
        visible: !view.loaded
        color: view.background
        radius: 16
        LoadingIndicator {
            anchors.centerIn: parent
            sizeClass: "md"
            Accessible.name: L10n.text("Loading", "Chargement")
        }
    }
}
