// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import Ostrel.Design

// The document of the TV panel, read in the app; the remote's Up and Down scroll it.
Item {
    id: view

    property string content
    property bool loaded: false

    function scrollBy(step) {
        reader.contentY = Math.max(0, Math.min(reader.contentY + step, Math.max(0, reader.contentHeight - reader.height)))
    }

    Flickable {
        id: reader
        objectName: "legal-panel:reader"
        anchors.fill: parent
        anchors.margins: 20
        visible: view.loaded
        contentWidth: width
        contentHeight: panelText.implicitHeight
        boundsBehavior: Flickable.StopAtBounds
        Behavior on contentY { NumberAnimation { duration: 200 } }
        Text {
            id: panelText
            objectName: "legal-panel:text"
            width: reader.width
            wrapMode: Text.Wrap
            textFormat: Text.MarkdownText
            text: view.content
            font: Theme.body1.font
            color: Theme.textPrimary
        }
    }
    LoadingIndicator {
        anchors.centerIn: parent
        visible: !view.loaded
        sizeClass: "md"
    }
}
