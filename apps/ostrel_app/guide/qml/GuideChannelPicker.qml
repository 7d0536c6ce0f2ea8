// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

pragma ComponentBehavior: Bound
import QtQuick
import Ostrel.Core
import Ostrel.Design
import Ostrel.Guide

// Binds one live channel to a guide channel of the user's guides. The host opens it with the
// channel; choosing a result or going back to automatic matching closes it.
Rectangle {
    id: guideChannelPicker
    objectName: "guide-binding:sheet"

    readonly property GuideBindingSheetModel model: GuideBindingSheetModel {
        onClosed: guideChannelPicker.close()
    }

    function open(channelId, channelName, sourceId) {
        search.text = channelName
        model.open(channelId, channelName, sourceId)
        visible = true
        search.focusField()
    }
    function close() { visible = false }

    visible: false
    color: Qt.rgba(0, 0, 0, 0.6)
    z: 20
    Keys.onEscapePressed: guideChannelPicker.close()
    Keys.onBackPressed: guideChannelPicker.close()

    // Presses around the sheet close it and never reach what is below.
    MouseArea { anchors.fill: parent; onClicked: guideChannelPicker.close() }

    Rectangle {
        id: panel
        anchors.centerIn: parent
        width: Math.min(guideChannelPicker.width - 32, 560)
        height: Math.min(guideChannelPicker.height - 48, column.implicitHeight + 40)
        radius: 16
        color: Theme.surfaceColor
        MouseArea { anchors.fill: parent }

        Column {
            id: column
            x: 20
            y: 20
            width: panel.width - 40
            spacing: 12

            Text {
                textFormat: Text.PlainText
                objectName: "guide-binding:title"
                width: parent.width
                text: L10n.text("Guide for ", "Guide pour ") + guideChannelPicker.model.channelName
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
                color: Theme.textPrimary
                font.pixelSize: 20
                font.weight: Font.DemiBold
            }
            DesignTextField {
                id: search
                width: parent.width
                fieldKey: "guide-binding:search"
                label: L10n.text("Search a guide channel", "Chercher une chaîne du guide")
                onEdited: function(text) { guideChannelPicker.model.editQuery(text) }
                onSubmitted: function(text) { guideChannelPicker.model.submitQuery(text) }
            }
            Item {
                width: parent.width
                height: Math.max(120, Math.min(guideChannelPicker.height - 320, 360))

                LoadingIndicator {
                    anchors.centerIn: parent
                    visible: guideChannelPicker.model.searching
                    loaderStyle: "mono"
                }
                StatePanel {
                    objectName: "guide-binding:empty"
                    anchors.fill: parent
                    visible: guideChannelPicker.model.empty
                    density: "compact"
                    tone: "neutral"
                    message: L10n.text("No guide channel matches this search.",
                                       "Aucune chaîne du guide ne correspond.")
                }
                StatePanel {
                    objectName: "guide-binding:error"
                    anchors.fill: parent
                    visible: !guideChannelPicker.model.searching && guideChannelPicker.model.searchError.length > 0
                    density: "compact"
                    tone: "error"
                    message: guideChannelPicker.model.searchError
                    primaryAction: ({
                        label: L10n.text("Retry", "Réessayer"),
                        key: "guide-binding:retry",
                        handler: function() { guideChannelPicker.model.retrySearch() }
                    })
                }
                ListView {
                    objectName: "guide-binding:results"
                    anchors.fill: parent
                    clip: true
                    visible: !guideChannelPicker.model.searching
                    model: guideChannelPicker.model.results
                    delegate: ListRow {
                        required property var modelData
                        required property int index
                        objectName: "guide-binding:result-" + index
                        width: ListView.view.width
                        title: modelData.title
                        subtitle: modelData.subtitle
                        divider: true
                        enabled: !guideChannelPicker.model.busy
                        onActivated: guideChannelPicker.model.choose(index)
                    }
                }
            }
            Text {
                textFormat: Text.PlainText
                width: parent.width
                visible: guideChannelPicker.model.failed
                text: L10n.text("Something went wrong.", "Une erreur est survenue.")
                wrapMode: Text.Wrap
                color: Theme.brandRed
                font.pixelSize: 14
            }
            DesignButton {
                objectName: "guide-binding:automatic"
                kind: "outlined"
                busy: guideChannelPicker.model.busy
                text: L10n.text("Back to automatic matching", "Revenir à l’association automatique")
                onClicked: guideChannelPicker.model.useAutomaticMatching()
            }
        }
    }
}
