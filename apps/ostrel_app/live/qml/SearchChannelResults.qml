// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

pragma ComponentBehavior: Bound
import QtQuick
import Ostrel.Core
import Ostrel.Design
import Ostrel.Live

// The channel section of the search page: the first channels matching the query (two on
// mobile, four on desktop, six 320-wide tiles on TV) as tiles that play the channel, and "Show
// all" opening Live on the same search when more matched (not on TV).
Column {
    id: section
    objectName: "search:channels"

    property string query
    property string surface: "desktop"
    // The shell's router: Live or the player opens through it.
    property var navigator: null

    readonly property LiveSearchModel model: LiveSearchModel {
        query: section.query
        onPlayStarted: {
            if (!section.navigator)
                return
            if (section.surface === "tv")
                section.navigator.push("/player")
            else
                section.navigator.goToLocation("/live")
        }
        onPlayFailed: function(title, text, closeLabel) {
            errorDialog.text = text
            errorDialog.closeLabel = closeLabel
            errorDialog.title = title
        }
    }
    readonly property LiveSearchModel search: model
    readonly property bool tv: section.surface === "tv"
    readonly property int limit: section.surface === "mobile" ? 2 : section.tv ? 6 : 4
    readonly property int shown: Math.min(section.search.count, section.limit)
    readonly property int columns: Math.max(1, Math.min(section.limit, Math.floor((section.width + 12) / 292)))
    readonly property real tileWidth: section.tv ? 320 : (section.width - 12 * (section.columns - 1)) / section.columns

    readonly property bool matched: section.search.count > 0
    visible: section.matched
    spacing: section.tv ? 14 : 12

    Item {
        width: section.width
        height: Math.max(heading.implicitHeight, showAll.visible ? showAll.implicitHeight : 0)
        Text {
            id: heading
            textFormat: Text.PlainText
            objectName: "search:channels-title"
            anchors.verticalCenter: parent.verticalCenter
            text: L10n.text("Channels", "Chaînes")
            color: Theme.textPrimary
            font: Theme.title2.font
        }
        DesignButton {
            id: showAll
            objectName: "search:channels-show-all"
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            visible: !section.tv && section.search.count > section.limit
            kind: "text"
            text: L10n.text("Show all", "Tout afficher")
            onClicked: {
                if (!section.navigator)
                    return
                section.navigator.goOrPushShellRoute("/live")
                section.navigator.typeSearchText(section.query)
            }
        }
    }

    Flow {
        width: section.width
        spacing: section.tv ? 16 : 12
        Repeater {
            model: section.shown
            delegate: SearchChannelTile {
                required property int index
                readonly property var card: section.search.tile(index)
                width: section.tileWidth
                height: 84
                channelId: card.channelId
                name: card.name
                subtitle: card.subtitle
                logo: card.logo
                onActivated: section.search.play(index)
            }
        }
    }

    LivePlaybackErrorDialog {
        id: errorDialog
        parent: section.Window.contentItem
        anchors.fill: parent
        z: 30
        tv: section.surface === "tv"
        onClosed: title = ""
    }
}
