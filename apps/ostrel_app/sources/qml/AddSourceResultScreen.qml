// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import Ostrel.Core
import Ostrel.Design
import Ostrel.Settings
import Ostrel.Sources

// What became of a new source: analysing while its first catalogue sync runs, then one of
// the outcomes with its buttons ("/settings/sources/add-result/<id>").
Item {
    id: page
    objectName: "route:settings-sources-add-result"

    // The screen's arguments from the route (location, path and query values, extra value).
    property var route: ({})

    // Covers the page below while this one stands on the stack.
    PageBackdrop {
        anchors.fill: parent
    }
    readonly property bool tv: Theme.tv
    readonly property real sidePadding: tv ? 30 : Theme.surface === "desktop" ? 24 : 16

    readonly property SourceAddResultState result: SourceAddResultState {
        sourceId: page.route.id || ""
        onboarding: page.route.openedFromOnboarding === true
        pending: page.route.result
        onNavigate: (location) => {
            if (page.route.navigator)
                page.route.navigator.goToLocation(location)
        }
    }
    // The page stack hands the route over after creating the page: start once it is there.
    function startWhenRouted() {
        if (page.route.path !== undefined)
            Qt.callLater(result.start)
    }
    onRouteChanged: startWhenRouted()
    Component.onCompleted: startWhenRouted()

    StatePanel {
        anchors.fill: parent
        visible: !result.found
        tone: "warning"
        icon: "icon.warning"
        title: L10n.text("Source not found", "Source introuvable")
        message: L10n.text("This source no longer exists in local storage.", "Cette source n’existe plus dans le stockage local.")
    }

    Flickable {
        anchors.fill: parent
        visible: result.found
        contentHeight: column.implicitHeight + 64
        clip: true

        Column {
            id: column
            x: page.sidePadding
            y: page.tv ? 32 : 24
            width: Math.min(page.width - 2 * page.sidePadding, 760)
            spacing: 0

            SettingsSubpage {
                width: column.width
                title: result.title
                titleKey: "add-result:title"
                titleFont: page.tv ? Theme.headline1.font : Theme.headline2.font
                backLabel: L10n.text("Add", "Ajouter")
                backKey: "add-result:back"
                navigator: page.route.navigator || null
            }
            Item { width: 1; height: 8 }

            // Analysing.
            Column {
                objectName: "add-result:analysing"
                visible: result.analysing
                width: column.width
                spacing: 10
                Row {
                    spacing: 12
                    LoadingIndicator {
                        sizeClass: page.tv ? "lg" : "md"
                        anchors.verticalCenter: parent.verticalCenter
                        Accessible.name: L10n.text("Loading", "Chargement")
                    }
                    Text {
                        textFormat: Text.PlainText
                        text: L10n.text("Analyzing your source…", "Analyse de ta source…")
                        font: page.tv ? Theme.title1.font : Theme.title2.font
                        color: Theme.textPrimary
                    }
                }
                Text {
                    textFormat: Text.PlainText
                    width: column.width
                    wrapMode: Text.Wrap
                    text: L10n.text("This can take a few seconds depending on its size.", "Cela peut prendre quelques secondes selon sa taille.")
                    font: page.tv ? Theme.body1.font : Theme.body2.font
                    color: Theme.white70
                }
                Text {
                    textFormat: Text.PlainText
                    objectName: "add-result:progress"
                    visible: text.length > 0
                    text: result.progressText
                    font: Theme.body2.font
                    color: Theme.white70
                }
                DesignButton {
                    objectName: "add-result:skip"
                    kind: page.tv ? "outlined" : "text"
                    focusId: "add-result:skip"
                    region: "tv-page"
                    isEntryPoint: page.tv
                    entryPriority: 100
                    autofocus: page.tv
                    focus: result.analysing
                    text: L10n.text("Continue without waiting", "Continuer sans attendre")
                    onClicked: result.skip()
                }
            }

            // The outcome.
            Column {
                objectName: "add-result:outcome"
                visible: result.settled
                width: column.width
                spacing: 0

                Text {
                    textFormat: Text.PlainText
                    objectName: "add-result:message"
                    visible: text.length > 0
                    width: column.width
                    wrapMode: Text.Wrap
                    lineHeight: 1.45
                    text: result.message
                    font: page.tv ? Theme.body1.font : Theme.body2.font
                    color: Theme.white70
                }
                Flow {
                    objectName: "add-result:counts"
                    visible: result.counts.length > 0
                    width: column.width
                    topPadding: 12
                    spacing: page.tv ? 64 : 36
                    Repeater {
                        model: result.counts
                        Column {
                            required property var modelData
                            objectName: "add-result:count:" + modelData.label
                            Text {
                                textFormat: Text.PlainText
                                text: modelData.count
                                font.family: Theme.display3.font.family
                                font.pixelSize: page.tv ? 48 : 34
                                font.weight: Font.ExtraBold
                                color: Theme.textPrimary
                            }
                            Text {
                                textFormat: Text.PlainText
                                text: modelData.label
                                font.family: Theme.label1.font.family
                                font.pixelSize: page.tv ? 20 : 15
                                font.weight: Font.Medium
                                color: Theme.white70
                            }
                        }
                    }
                }
                Text {
                    textFormat: Text.PlainText
                    objectName: "add-result:single-device-note"
                    visible: result.singleDeviceNote
                    width: column.width
                    topPadding: 12
                    wrapMode: Text.Wrap
                    text: L10n.text("Your provider allows one screen at a time, so Single-device source is on. You can change this on the source's page.",
                                    "Ton fournisseur n’autorise qu’un écran à la fois, alors « Source mono-écran » est activé. Tu peux le changer sur la page de la source.")
                    font: Theme.body2.font
                    color: Theme.amber
                }
                Item { width: 1; height: page.tv ? 40 : 28 }
                Flow {
                    width: column.width
                    spacing: page.tv ? 14 : 10
                    flow: page.tv ? Flow.LeftToRight : Flow.TopToBottom
                    Repeater {
                        model: result.actions
                        DesignButton {
                            required property var modelData
                            objectName: modelData.focusId
                            focusId: modelData.focusId
                            region: "tv-page"
                            kind: modelData.primary ? "filled" : page.tv ? "outlined" : "text"
                            icon: modelData.icon ? modelData.icon : ""
                            isEntryPoint: modelData.primary
                            entryPriority: modelData.primary ? 100 : 0
                            autofocus: modelData.primary && page.tv
                            focus: modelData.primary
                            text: modelData.label
                            onClicked: result.activate(modelData.action)
                        }
                    }
                }
                Item { width: 1; height: 20; visible: result.details.length > 0 }
                Column {
                    id: technical
                    property bool expanded: false
                    visible: result.details.length > 0
                    width: column.width
                    DesignButton {
                        objectName: "add-result:technical-details"
                        focusId: "add-result:technical-details"
                        region: "tv-page"
                        kind: "text"
                        icon: technical.expanded ? "icon.chevron-up" : "icon.chevron-down"
                        text: L10n.text("Technical details", "Détails techniques")
                        onClicked: technical.expanded = !technical.expanded
                    }
                    // Selectable on desktop and mobile, plain on TV; eight lines at most.
                    Item {
                        visible: technical.expanded && !page.tv
                        width: Math.min(column.width, 760)
                        height: Math.min(detailsText.contentHeight, 8 * fontMetrics.lineSpacing)
                        clip: true
                        FontMetrics { id: fontMetrics; font: Theme.body3.font }
                        TextEdit {
                            id: detailsText
                            objectName: "add-result:details-text"
                            width: parent.width
                            readOnly: true
                            selectByMouse: true
                            wrapMode: TextEdit.Wrap
                            text: result.details
                            font: Theme.body3.font
                            color: Theme.white40
                        }
                    }
                    Text {
                        textFormat: Text.PlainText
                        objectName: "add-result:details-text-tv"
                        visible: technical.expanded && page.tv
                        width: Math.min(column.width, 760)
                        wrapMode: Text.Wrap
                        maximumLineCount: 8
                        elide: Text.ElideRight
                        text: result.details
                        font: Theme.body3.font
                        color: Theme.white40
                    }
                }
            }
        }
    }
}
