// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import Ostrel.Core
import Ostrel.Design

// The frame of the onboarding pages: the step bar, the title block and the content in a scroll
// area, and the action block below it (pinned, or inside the scroll area on TV and on wide
// windows that have little height left). On desktop a "Back" control sits at the top start.
Item {
    id: layout

    // "tv", "desktop" or "mobile"; anything else lays out as mobile.
    property string formFactor: Theme.surface
    property string title
    property string subtitle
    // "hero" or "section".
    property string headingTone: "section"
    property int stepIndex: -1
    property int stepCount: 0
    property real contentWidth: layout.m.formWidth
    property Component primaryAction: null
    property Component secondaryAction: null
    property Component footerAction: null
    property Component note: null
    property bool hasBack: false
    property bool backEnabled: true
    default property alias content: contentHolder.data
    readonly property alias flickable: scroller

    signal back()

    readonly property bool tv: formFactor === "tv"
    readonly property bool desktop: formFactor === "desktop"
    readonly property var m: tv ? {
        pageWidth: 1120, padding: [48, 24, 48, 36], headlineWidth: 720, formWidth: 720, actionsWidth: 720,
        sectionGap: 34, blockGap: 34, actionGap: 14, footerGap: 18, buttonHeight: 68, buttonPaddingV: 20,
        wideContentWidth: 980
    } : desktop ? {
        pageWidth: 820, padding: [28, 12, 28, 24], headlineWidth: 560, formWidth: 560, actionsWidth: 560,
        sectionGap: 28, blockGap: 28, actionGap: 10, footerGap: 14, buttonHeight: 56, buttonPaddingV: 16,
        wideContentWidth: 760
    } : {
        pageWidth: 560, padding: [16, 8, 16, 16], headlineWidth: 460, formWidth: 460, actionsWidth: 460,
        sectionGap: 24, blockGap: 24, actionGap: 10, footerGap: 12, buttonHeight: 54, buttonPaddingV: 16,
        wideContentWidth: 420
    }
    readonly property bool hasActions: primaryAction !== null || secondaryAction !== null || footerAction !== null || note !== null
    readonly property bool wideWindow: Window.window ? ScreenHelpers.isWideLayout(Window.window.width, Window.window.height) : false
    readonly property bool inline: tv || (wideWindow && page.height < 520)

    // Keeps the focused control in view as the focus moves through a long page.
    function reveal(item) {
        if (!item || !scroller.contentItem)
            return
        let parentItem = item
        while (parentItem && parentItem !== scroller.contentItem)
            parentItem = parentItem.parent
        if (!parentItem)
            return
        const place = item.mapToItem(scroller.contentItem, 0, 0)
        const top = place.y - 24
        const bottom = place.y + item.height + 24
        if (top < scroller.contentY)
            scroller.contentY = Math.max(0, top)
        else if (bottom > scroller.contentY + scroller.height)
            scroller.contentY = Math.min(scroller.contentHeight - scroller.height, bottom - scroller.height)
    }

    Connections {
        target: layout.Window.window
        function onActiveFocusItemChanged() { layout.reveal(layout.Window.window.activeFocusItem) }
    }

    component ActionBlock: Column {
        id: block
        property bool shown: false
        width: Math.min(parent ? parent.width : page.width, layout.m.actionsWidth)
        anchors.horizontalCenter: parent.horizontalCenter
        spacing: 0
        Loader {
            width: block.width
            active: block.shown && layout.note !== null
            visible: active
            sourceComponent: layout.note
        }
        Item { width: 1; height: layout.note !== null ? 2 * layout.m.actionGap : 0 }
        Loader {
            objectName: "onboarding-primary-action"
            width: block.width
            active: block.shown && layout.primaryAction !== null
            visible: active
            sourceComponent: layout.primaryAction
            onLoaded: item.width = Qt.binding(() => block.width)
        }
        Item { width: 1; height: layout.secondaryAction !== null ? layout.m.actionGap : 0 }
        Loader {
            width: block.width
            active: block.shown && layout.secondaryAction !== null
            visible: active
            sourceComponent: layout.secondaryAction
            onLoaded: item.width = Qt.binding(() => block.width)
        }
        Item { width: 1; height: layout.footerAction !== null ? layout.m.footerGap : 0 }
        Loader {
            anchors.horizontalCenter: parent.horizontalCenter
            active: block.shown && layout.footerAction !== null
            visible: active
            sourceComponent: layout.footerAction
        }
    }

    Item {
        id: page
        width: Math.min(layout.width, layout.m.pageWidth)
        height: layout.height
        x: (layout.width - width) / 2

        Flickable {
            id: scroller
            objectName: "onboarding-scroll"
            x: layout.m.padding[0]
            y: layout.m.padding[1]
            width: page.width - layout.m.padding[0] - layout.m.padding[2]
            height: page.height - layout.m.padding[1] - layout.m.padding[3]
                    - (pinned.visible ? pinned.height + layout.m.blockGap : 0)
            clip: true
            contentWidth: width
            contentHeight: Math.max(height, scene.implicitHeight + height * 0.06)
            boundsBehavior: Flickable.StopAtBounds
            Behavior on contentY {
                enabled: layout.tv
                NumberAnimation { duration: 200; easing.type: Easing.Bezier; easing.bezierCurve: [0.215, 0.61, 0.355, 1, 1, 1] }
            }

            Column {
                id: scene
                objectName: "onboarding-scene"
                y: scroller.height * 0.06
                width: scroller.width
                spacing: 0

                AuthStepBar {
                    visible: layout.stepIndex >= 0 && layout.stepCount > 0
                    anchors.horizontalCenter: parent.horizontalCenter
                    stepIndex: layout.stepIndex
                }
                Item { width: 1; height: layout.stepIndex >= 0 && layout.stepCount > 0 ? layout.m.sectionGap : 0 }
                Column {
                    width: Math.min(scene.width, layout.m.headlineWidth)
                    anchors.horizontalCenter: parent.horizontalCenter
                    spacing: Math.max(0.4 * layout.m.sectionGap, 12)
                    Text {
                        textFormat: Text.PlainText
                        objectName: "onboarding:title"
                        width: parent.width
                        horizontalAlignment: Text.AlignHCenter
                        wrapMode: Text.Wrap
                        text: layout.title
                        font.family: Theme.headline1.font.family
                        font.pixelSize: layout.headingTone === "hero" ? (layout.tv ? 42 : layout.desktop ? 36 : 32)
                                                                      : (layout.tv ? 32 : layout.desktop ? 28 : 26)
                        font.weight: Font.ExtraBold
                        color: Theme.textPrimary
                        Accessible.role: Accessible.Heading
                    }
                    Text {
                        textFormat: Text.PlainText
                        objectName: "onboarding:subtitle"
                        visible: layout.subtitle.length > 0
                        width: parent.width
                        horizontalAlignment: Text.AlignHCenter
                        wrapMode: Text.Wrap
                        lineHeight: 1.5
                        text: layout.subtitle
                        font.family: Theme.body1.font.family
                        font.pixelSize: layout.tv ? 20 : Theme.body1.font.pixelSize
                        color: Theme.white70
                    }
                }
                Item { width: 1; height: layout.m.sectionGap }
                Item {
                    id: contentHolder
                    width: Math.min(scene.width, layout.contentWidth)
                    height: childrenRect.height
                    anchors.horizontalCenter: parent.horizontalCenter
                    onChildrenChanged: {
                        for (let i = 0; i < children.length; ++i)
                            children[i].width = Qt.binding(() => contentHolder.width)
                    }
                }
                Item { width: 1; height: layout.hasActions && layout.inline ? layout.m.blockGap : 0 }
                Item {
                    width: scene.width
                    height: inlineBlock.height
                    visible: layout.hasActions && layout.inline
                    ActionBlock { id: inlineBlock; shown: layout.hasActions && layout.inline }
                }
                Item { width: 1; height: layout.m.padding[3] }
            }
        }

        Item {
            id: pinned
            visible: layout.hasActions && !layout.inline
            x: scroller.x
            width: scroller.width
            height: pinnedBlock.implicitHeight
            anchors.bottom: parent.bottom
            anchors.bottomMargin: layout.m.padding[3]
            ActionBlock { id: pinnedBlock; shown: layout.hasActions && !layout.inline }
        }
    }

    BackButtonBar {
        anchors.fill: parent
        visible: layout.desktop && layout.hasBack
        BackButtonControl {
            objectName: "onboarding:back"
            label: L10n.text("Back", "Retour")
            enabled: layout.backEnabled
            onClicked: layout.back()
        }
    }
}
