// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import Ostrel.Core
import Ostrel.Design
import Ostrel.Design.Focus

// qmllint disable unqualified

// The frame of a settings page: the title with its subtitle and the way back, the body in a
// column of at most 720, scrolling as a whole. On TV the remote's Back goes back; inside the
// desktop split view there is no back control and the backdrop is the split view's.
Item {
    id: page

    // The screen's arguments from the route (location, path and query values, extra value).
    property var route: ({})
    property string title
    property string subtitle
    property string breadcrumb: L10n.text("Settings", "Réglages")
    property alias headerActions: header.headerActions
    default property alias body: content.data
    property alias contentY: scroller.contentY
    readonly property bool isInSettingsSplitView: page.route.isInSettingsSplitView === true
    readonly property bool tv: Theme.tv
    readonly property bool mobile: Theme.surface === "mobile"
    readonly property real sidePadding: page.tv ? 32 : page.mobile ? 16 : 24

    function push(location) {
        if (page.route.navigator)
            page.route.navigator.push(location)
    }
    // Pops the page when one lies under it, else goes to the settings.
    function goBack() {
        const navigator = page.route.navigator
        if (!navigator)
            return
        if (navigator.pages && navigator.pages.rowCount() > 1)
            navigator.back()
        else
            navigator.goToLocation("/settings")
    }

    PageBackdrop {
        anchors.fill: parent
        visible: !page.isInSettingsSplitView
    }

    Flickable {
        id: scroller
        objectName: "settings-page:scroller"
        anchors.fill: parent
        clip: true
        contentWidth: width
        contentHeight: column.y + column.height + (page.tv ? 48 : 28)
        boundsBehavior: Flickable.StopAtBounds

        Column {
            id: column
            x: Math.max(page.sidePadding, (page.width - width) / 2)
            y: page.tv ? 30 : page.isInSettingsSplitView ? 12 : 20
            width: Math.min(720, page.width - 2 * page.sidePadding)
            spacing: 0

            // On phones the header, then the body, come in one after the other.
            EntranceTransition {
                width: column.width
                height: implicitHeight
                begin: 0
                length: 0.45
                settledAtStart: !page.mobile
                Column {
                    width: column.width
                    // In the split view a page shown in place of its section leads back to it.
                    DesignButton {
                        objectName: "settings-page:back-link"
                        visible: page.isInSettingsSplitView && !!page.route.backLink
                        kind: "text"
                        icon: "icon.back"
                        text: page.route.backLink ? page.route.backLink.label : ""
                        onClicked: page.route.backLink.action()
                    }
                    Item { width: 1; height: 8; visible: page.isInSettingsSplitView && !!page.route.backLink }
                    SettingsSubpage {
                        id: header
                        width: column.width
                        title: page.title
                        titleFont: page.tv ? Theme.headline1.font : Theme.headline2.font
                        backLabel: page.isInSettingsSplitView || page.tv ? "" : page.breadcrumb
                        handlesBack: true
                        onBack: page.goBack()
                    }
                    Text {
                        textFormat: Text.PlainText
                        objectName: "settings-page:subtitle"
                        visible: !page.tv && page.subtitle.length > 0
                        width: column.width
                        wrapMode: Text.Wrap
                        text: page.subtitle
                        font: Theme.body2.font
                        color: Theme.white70
                    }
                    Item { width: 1; height: page.tv ? 22 : 20 }
                }
            }
            EntranceTransition {
                width: column.width
                height: implicitHeight
                begin: 0.16
                length: 0.62
                startOffset: 14
                settledAtStart: !page.mobile
                Column {
                    id: content
                    width: column.width
                    spacing: page.tv ? 14 : 24
                }
            }
        }
    }
}
