// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import Ostrel.Design

// Every empty, error, progress and invitation state: an icon, a title, an optional message,
// note and details, a primary and further actions, in a tone ("neutral", "invite", "warning",
// "error") and a density ("page", "sliver", "section", "compact", "banner", "overlay").
// The page, compact and overlay densities measure the height they are given
// (`heightBounded`) and turn tight below 620, 220 and 260.
Item {
    id: panel

    // A whole state given at once (as built by `PageStates.buildErrorState`): its fields are the
    // defaults of the properties below, which a screen may still set one by one.
    property var preset: null
    property string icon: panel.presetField("icon", "icon.info")
    property string title: panel.presetField("title", "")
    property string message: panel.presetField("message", "")
    property string note: panel.presetField("note", "")
    property string details: panel.presetField("details", "")
    property string detailsLabel: panel.presetField("detailsLabel", Motion.text("Details", "Détails"))
    // {label, handler, icon, key, focusId, autofocusPriority, region}
    property var primaryAction: panel.presetField("primaryAction", null)
    property var actions: panel.presetField("actions", [])
    property string tone: panel.presetField("tone", "neutral")
    property string density: panel.presetField("density", "page")

    function presetField(name, fallback) {
        return panel.preset && panel.preset[name] !== undefined && panel.preset[name] !== null ? panel.preset[name] : fallback
    }
    property bool heightBounded: true
    // On TV the primary action takes the focus when made: always in the page density, in the
    // section density when the screen asks (a panel that stands alone in its page).
    property bool autofocusPrimary: Theme.tv && density === "page"

    readonly property bool tight: heightBounded && (density === "page" ? height < 620
        : density === "compact" ? height < 220 : density === "overlay" ? height < 260 : false)
    readonly property color toneColor: Theme.toneColor(tone)
    readonly property bool scrolls: heightBounded && (density === "page" || density === "compact" || density === "overlay")
    implicitWidth: loader.implicitWidth
    implicitHeight: loader.implicitHeight

    component ToneIcon: Item {
        property real box: 40
        property real glyph: 34
        property color tint: panel.toneColor
        width: box
        height: box
        Icon {
            anchors.centerIn: parent
            width: parent.glyph
            height: parent.glyph
            name: panel.icon
            color: parent.tint
        }
    }

    Loader {
        id: loader
        anchors.fill: panel.scrolls || panel.density === "sliver" ? parent : undefined
        width: panel.width
        sourceComponent: {
            switch (panel.density) {
            case "section": return section
            case "compact": return compact
            case "banner": return banner
            case "overlay": return overlay
            default: return card
            }
        }
    }

    // page and sliver: the centred card, at most 520 wide.
    Component {
        id: card
        Flickable {
            id: scroller
            implicitWidth: Math.min(520, box.implicitWidth)
            implicitHeight: box.height
            interactive: panel.scrolls
            contentWidth: width
            contentHeight: Math.max(height, box.height)
            clip: panel.scrolls

            Rectangle {
                id: box
                objectName: "state-panel:card"
                readonly property real pad: panel.tight ? 16 : 20
                // A gutter on each side, so on a phone the card does not touch the screen edges.
                width: Math.min(520, Math.max(0, scroller.width - 32))
                x: (scroller.width - width) / 2
                y: Math.max(0, (scroller.contentHeight - height) / 2)
                height: column.implicitHeight + 2 * pad
                implicitWidth: 520
                radius: 24
                color: Theme.white04
                border.width: 1
                border.color: Theme.white08

                Column {
                    id: column
                    x: box.pad
                    y: box.pad
                    width: box.width - 2 * box.pad

                    ToneIcon {
                        objectName: "state-panel:icon"
                        anchors.horizontalCenter: parent.horizontalCenter
                        box: panel.tight ? 30 : 40
                        glyph: panel.tight ? 26 : 34
                    }
                    Text {
                        textFormat: Text.PlainText
                        objectName: "state-panel:title"
                        width: parent.width
                        topPadding: panel.tight ? 12 : 16
                        text: panel.title
                        font: Theme.headline3.font
                        color: Theme.textPrimary
                        horizontalAlignment: Text.AlignHCenter
                        wrapMode: Text.Wrap
                        Accessible.role: Accessible.Heading
                    }
                    Text {
                        textFormat: Text.PlainText
                        objectName: "state-panel:message"
                        visible: panel.message.length > 0
                        width: parent.width
                        topPadding: 8
                        text: panel.message
                        font: Theme.body2.font
                        lineHeight: 1.4
                        color: Theme.white70
                        horizontalAlignment: Text.AlignHCenter
                        wrapMode: Text.Wrap
                    }
                    Text {
                        textFormat: Text.PlainText
                        objectName: "state-panel:note"
                        visible: panel.note.length > 0
                        width: parent.width
                        topPadding: 8
                        text: panel.note
                        font.family: Theme.body3.font.family
                        font.pixelSize: Theme.body3.font.pixelSize
                        font.italic: true
                        lineHeight: 1.35
                        color: Theme.white40
                        horizontalAlignment: Text.AlignHCenter
                        wrapMode: Text.Wrap
                    }
                    Item {
                        visible: panel.details.length > 0
                        width: parent.width
                        height: visible ? detailsBox.height + 12 : 0
                        StateDetails {
                            id: detailsBox
                            y: 12
                            width: parent.width
                            text: panel.details
                            label: panel.detailsLabel
                            centred: panel.density === "page"
                        }
                    }
                    Item {
                        visible: pageActions.entries.length > 0
                        width: parent.width
                        height: visible ? pageActions.implicitHeight + (panel.tight ? 12 : 18) : 0
                        StateActions {
                            id: pageActions
                            objectName: "state-panel:actions"
                            y: panel.tight ? 12 : 18
                            width: parent.width
                            layout: "column"
                            primaryAction: panel.primaryAction
                            actions: panel.actions
                            autofocusPrimary: panel.autofocusPrimary
                        }
                    }
                }
            }
        }
    }

    Component {
        id: section
        Item {
            implicitWidth: 480
            implicitHeight: sectionRow.height + 20

            ToneIcon {
                objectName: "state-panel:icon"
                y: 10
                box: 28
                glyph: 24
            }
            Column {
                id: sectionRow
                y: 10
                x: 40
                width: parent.width - 40

                Text {
                    textFormat: Text.PlainText
                    objectName: "state-panel:title"
                    width: parent.width
                    text: panel.title
                    font.family: Theme.title3.font.family
                    font.pixelSize: Theme.title3.font.pixelSize
                    font.weight: 700
                    color: Theme.textPrimary
                    wrapMode: Text.Wrap
                }
                Text {
                    textFormat: Text.PlainText
                    visible: panel.message.length > 0
                    width: parent.width
                    topPadding: 4
                    text: panel.message
                    font: Theme.body3.font
                    lineHeight: 1.35
                    color: Theme.white70
                    wrapMode: Text.Wrap
                }
                Text {
                    textFormat: Text.PlainText
                    visible: panel.note.length > 0
                    width: parent.width
                    topPadding: 6
                    text: panel.note
                    font.family: Theme.body3.font.family
                    font.pixelSize: Theme.body3.font.pixelSize
                    font.italic: true
                    color: Theme.white40
                    wrapMode: Text.Wrap
                }
                Item {
                    visible: panel.details.length > 0
                    width: parent.width
                    height: visible ? sectionDetails.height + 8 : 0
                    StateDetails {
                        id: sectionDetails
                        y: 8
                        width: parent.width
                        text: panel.details
                        label: panel.detailsLabel
                    }
                }
                Item {
                    visible: sectionActions.entries.length > 0
                    width: parent.width
                    height: visible ? sectionActions.implicitHeight + 12 : 0
                    StateActions {
                        id: sectionActions
                        objectName: "state-panel:actions"
                        y: 12
                        width: parent.width
                        primaryAction: panel.primaryAction
                        autofocusPrimary: panel.autofocusPrimary
                        actions: panel.actions
                    }
                }
            }
        }
    }

    Component {
        id: compact
        Flickable {
            id: compactScroller
            implicitWidth: 320
            implicitHeight: compactColumn.implicitHeight + 2 * compactColumn.pad
            interactive: panel.scrolls
            contentWidth: width
            contentHeight: Math.max(height, compactColumn.implicitHeight + 2 * compactColumn.pad)
            clip: panel.scrolls

            Column {
                id: compactColumn
                readonly property real pad: panel.tight ? 8 : 12
                x: 24
                width: compactScroller.width - 48
                y: Math.max(pad, (compactScroller.contentHeight - implicitHeight) / 2)

                ToneIcon {
                    objectName: "state-panel:icon"
                    anchors.horizontalCenter: parent.horizontalCenter
                    box: panel.tight ? 24 : 30
                    glyph: panel.tight ? 22 : 26
                }
                Text {
                    textFormat: Text.PlainText
                    objectName: "state-panel:title"
                    width: parent.width
                    topPadding: panel.tight ? 8 : 10
                    text: panel.title
                    font: Theme.title2.font
                    color: Theme.textPrimary
                    horizontalAlignment: Text.AlignHCenter
                    maximumLineCount: 1
                    elide: Text.ElideRight
                }
                Text {
                    textFormat: Text.PlainText
                    objectName: "state-panel:message"
                    visible: panel.message.length > 0
                    width: parent.width
                    topPadding: 6
                    text: panel.message
                    font: Theme.body3.font
                    color: Theme.white70
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    maximumLineCount: panel.tight ? 4 : 6
                    elide: Text.ElideRight
                }
                Item {
                    visible: panel.primaryAction !== null
                    width: parent.width
                    height: visible ? compactActions.implicitHeight + (panel.tight ? 8 : 12) : 0
                    StateActions {
                        id: compactActions
                        objectName: "state-panel:actions"
                        y: panel.tight ? 8 : 12
                        width: parent.width
                        layout: "centre"
                        primaryAction: panel.primaryAction
                    }
                }
            }
        }
    }

    Component {
        id: banner
        Rectangle {
            objectName: "state-panel:banner"
            implicitWidth: 480
            implicitHeight: bannerColumn.implicitHeight + 20
            radius: 10
            color: Theme.toneBannerFill(panel.tone)
            border.width: 1
            border.color: Theme.toneBannerBorder(panel.tone)

            ToneIcon {
                objectName: "state-panel:icon"
                x: 14
                y: 10
                box: 16
                glyph: 16
            }
            Column {
                id: bannerColumn
                x: 14 + 16 + 8
                y: 10
                width: parent.width - x - 14

                Text {
                    textFormat: Text.PlainText
                    objectName: "state-panel:title"
                    width: parent.width
                    text: panel.title
                    font.family: Theme.body3.font.family
                    font.pixelSize: Theme.body3.font.pixelSize
                    font.weight: 700
                    color: panel.toneColor
                    wrapMode: Text.Wrap
                }
                Text {
                    textFormat: Text.PlainText
                    visible: panel.message.length > 0
                    width: parent.width
                    text: panel.message
                    font: Theme.body3.font
                    lineHeight: 1.35
                    color: panel.toneColor
                    wrapMode: Text.Wrap
                }
                Item {
                    visible: bannerActions.entries.length > 0
                    width: parent.width
                    height: visible ? bannerActions.implicitHeight + 8 : 0
                    StateActions {
                        id: bannerActions
                        objectName: "state-panel:actions"
                        y: 8
                        width: parent.width
                        primaryAction: panel.primaryAction
                        actions: panel.actions
                    }
                }
            }
        }
    }

    Component {
        id: overlay
        Flickable {
            id: overlayScroller
            implicitWidth: 480
            implicitHeight: overlayColumn.implicitHeight + 2 * overlayColumn.pad
            interactive: panel.scrolls
            contentWidth: width
            contentHeight: Math.max(height, overlayColumn.implicitHeight + 2 * overlayColumn.pad)
            clip: panel.scrolls

            Column {
                id: overlayColumn
                readonly property real pad: panel.tight ? 8 : 16
                width: Math.min(480, overlayScroller.width - 48)
                x: (overlayScroller.width - width) / 2
                y: Math.max(pad, (overlayScroller.contentHeight - implicitHeight) / 2)

                Text {
                    textFormat: Text.PlainText
                    objectName: "state-panel:title"
                    width: parent.width
                    text: panel.title
                    font.family: (panel.tight ? Theme.title2 : Theme.title1).font.family
                    font.pixelSize: (panel.tight ? Theme.title2 : Theme.title1).font.pixelSize
                    font.weight: 700
                    color: Theme.textPrimary
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    maximumLineCount: panel.tight ? 2 : 4
                    elide: Text.ElideRight
                }
                Text {
                    textFormat: Text.PlainText
                    objectName: "state-panel:message"
                    visible: panel.message.length > 0
                    width: parent.width
                    topPadding: 8
                    text: panel.message
                    font: Theme.body2.font
                    lineHeight: 1.4
                    color: Theme.white70
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    maximumLineCount: panel.tight ? 4 : 8
                    elide: Text.ElideRight
                }
                Item {
                    visible: overlayActions.entries.length > 0
                    width: parent.width
                    height: visible ? overlayActions.implicitHeight + (panel.tight ? 8 : 16) : 0
                    StateActions {
                        id: overlayActions
                        objectName: "state-panel:actions"
                        y: panel.tight ? 8 : 16
                        width: parent.width
                        layout: "centre"
                        overlay: true
                        primaryAction: panel.primaryAction
                        actions: panel.actions
                    }
                }
            }
        }
    }
}
