// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Window
import Ostrel.Core
import Ostrel.Design
import Ostrel.Design.Focus
import Ostrel.Account
import Ostrel.Shell

// The mobile frame: a top bar with the home button, the search field and the suggestions
// under it, and the bottom navigation of the three destinations; both slide away on details
// pages and while the live page fills the screen.
FocusScope {
    id: mobile
    objectName: "mobile-shell"

    required property var shell
    // The platform's safe-area paddings.
    property real topPadding: 0
    property real bottomPadding: 0
    property bool keyboardUp: false
    // The program's window keeps its buttons at the top left, over the bar: the bar's controls
    // start after them, except in full screen where the buttons are gone.
    readonly property bool fullScreen: mobile.Window.window !== null && mobile.Window.visibility === Window.FullScreen
    property real windowButtonsRoom: mobile.fullScreen ? 0 : 104

    readonly property bool chromeHidden: mobile.shell.path.startsWith("/details") || mobile.shell.path.startsWith("/series")
                                         || mobile.shell.path === "/player"
                                         || (mobile.shell.path === "/live" && mobile.shell.liveFullScreen)
    readonly property bool searchShown: !mobile.shell.path.startsWith("/settings") && mobile.shell.path !== "/live"
    readonly property bool topBarShown: !mobile.chromeHidden && mobile.searchShown
    // The same rules for any page's path, so a page keeps its place while another is on top.
    function topBarShownAt(path) {
        return !(path.startsWith("/details") || path.startsWith("/series") || path === "/player"
                 || path.startsWith("/settings") || path === "/live")
    }
    // Pages with no bar over them start below the platform's safe area, and in a window below
    // its buttons (down to y 48), as under a phone's status bar.
    readonly property real safeTop: Math.max(mobile.topPadding, mobile.fullScreen ? 0 : 48)
    readonly property bool navShown: !mobile.chromeHidden && !mobile.keyboardUp
    readonly property bool largeScreen: ScreenHelpers.isWideLayout(mobile.width, mobile.height)
    readonly property real topInset: mobile.topBarShown ? mobile.topPadding + 68 : 0
    readonly property real bottomInset: mobile.navShown ? 56 + mobile.bottomPadding + 16 + 10 : 0
    // What the screens inside find with PageInsets.mobileShellInsets.
    readonly property var mobileShellInsets: ({ top: mobile.topInset, bottom: mobile.bottomInset, safeTop: mobile.safeTop })
    readonly property real suggestionInset: mobile.largeScreen && mobile.width > 144 + 720 ? (mobile.width - 144 - 720) / 2 + 72 : 72

    // The mobile frame moves the window from its top edge on every page.
    readonly property DesktopTopBarCount topBarCount: DesktopTopBarCount {
        shown: true
        stageVisible: mobile.visible
    }

    Keys.onPressed: (event) => {
        if (event.key === Qt.Key_Escape || event.key === Qt.Key_Back) {
            mobile.shell.back()
            event.accepted = true
        }
    }

    PageStack {
        id: pages
        anchors.fill: parent
        focus: true
        shell: mobile.shell
        mobileTopInset: mobile.topInset
        mobileTopPadding: mobile.topPadding
        mobileBarHeight: mobile.topPadding + 68
        mobileSafeTop: mobile.safeTop
        mobileBarShownAt: mobile.topBarShownAt
        mobileBottomInset: mobile.bottomInset
        mobileBottomPadding: mobile.bottomPadding
    }

    TapHandler {
        enabled: mobile.shell.suggestionsOpen
        onTapped: (point) => {
            const inBar = topBar.contains(topBar.mapFromItem(mobile, point.position))
            const inList = suggestions.visible && suggestions.contains(suggestions.mapFromItem(mobile, point.position))
            if (!inBar && !inList)
                mobile.shell.dismissSuggestions()
        }
    }

    SlideFadeToggle {
        objectName: "mobile-search-shell"
        width: parent.width
        height: mobile.topPadding + 68
        shown: mobile.topBarShown
        offset: -height
        duration: mobile.chromeHidden ? 200 : 240

        Rectangle {
            id: topBar
            anchors.fill: parent
            color: Qt.rgba(0, 0, 0, 0.8)

            Rectangle {
                anchors.bottom: parent.bottom
                width: parent.width
                height: 1
                color: Theme.white10
            }

            Item {
                x: 16 + mobile.windowButtonsRoom
                y: mobile.topPadding
                width: parent.width - 32 - mobile.windowButtonsRoom
                height: 68

                FocusItemCore {
                    id: homeButton
                    objectName: "mobile:home"
                    width: 44
                    height: 44
                    anchors.verticalCenter: parent.verticalCenter
                    activeFocusOnTab: true
                    onActivated: mobile.shell.selectDestination("/home")
                    TapHandler { onTapped: homeButton.activated() }
                    BrandIcon {
                        anchors.centerIn: parent
                        size: 30
                    }
                }

                // At most 720 wide and centred on a large screen.
                WideContentLimit {
                    x: 44 + 12
                    width: parent.width - 44 - 12 - (mobileProfile.visible ? mobileProfile.width + 12 : 0)
                    height: searchField.height
                    anchors.verticalCenter: parent.verticalCenter
                    SearchTextField {
                        id: searchField
                        objectName: "mobile:search"
                        width: parent.width
                        shell: mobile.shell
                        hint: mobile.shell.searchHint
                        onReleased: pages.forceActiveFocus()
                    }
                }

                ShellProfileButton {
                    id: mobileProfile
                    objectName: "mobile:profile"
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    compact: true
                    hasProfile: mobile.shell.hasProfile
                    profileName: mobile.shell.profileName
                    avatarKey: mobile.shell.profileAvatarKey
                    onActivated: mobile.shell.openProfileMenu()
                }
            }
        }
    }

    ShellSuggestionList {
        id: suggestions
        objectName: "mobile:suggestions"
        visible: mobile.topBarShown && (mobile.shell.suggestionsOpen || mobile.shell.suggestionsLoading)
        x: mobile.suggestionInset
        y: mobile.topPadding + 58
        width: mobile.width - 2 * mobile.suggestionInset
        maxHeight: 280
        shell: mobile.shell
    }

    Rectangle {
        objectName: "mobile-bottom-fade"
        visible: !mobile.keyboardUp
        anchors.bottom: parent.bottom
        width: parent.width
        height: mobile.bottomInset + 28
        opacity: mobile.navShown ? 1 : 0
        gradient: Gradient {
            GradientStop { position: 0; color: "transparent" }
            GradientStop { position: 1; color: Qt.rgba(0x09 / 255, 0x0B / 255, 0x11 / 255, 0.85) }
        }
        Behavior on opacity { NumberAnimation { duration: Motion.motionDuration(200) } }
    }

    Rectangle {
        id: nav
        objectName: "mobile-bottom-nav-container"
        visible: !mobile.keyboardUp
        readonly property real side: mobile.largeScreen ? Math.max((mobile.width - 480) / 2, 12) : 12
        x: nav.side
        width: mobile.width - 2 * nav.side
        height: 56 + 16
        y: mobile.height - mobile.bottomPadding - 10 - nav.height
        opacity: mobile.navShown ? 1 : 0
        radius: 28
        color: Qt.rgba(0x11 / 255, 0x13 / 255, 0x1B / 255, 0.92)
        transform: Translate {
            y: mobile.navShown ? 0 : 1.4 * nav.height
            Behavior on y { NumberAnimation { duration: Motion.motionDuration(200); easing.type: Easing.OutCubic } }
        }

        Behavior on opacity { NumberAnimation { duration: Motion.motionDuration(200) } }

        // The selected destination's pill slides to it.
        Rectangle {
            objectName: "mobile-nav-pill"
            readonly property int selectedIndex: navRow.destinations.findIndex((d) => mobile.shell.path.startsWith(d.path))
            visible: selectedIndex >= 0
            x: 8 + Math.max(0, selectedIndex) * (nav.width - 16) / Math.max(1, navRow.destinations.length)
            y: 8
            width: (nav.width - 16) / Math.max(1, navRow.destinations.length)
            height: 56
            radius: 20
            color: Qt.rgba(Theme.brandRed.r, Theme.brandRed.g, Theme.brandRed.b, 0.2)
            Behavior on x {
                NumberAnimation {
                    duration: Motion.motionDuration(240)
                    easing.type: Easing.BezierSpline
                    easing.bezierCurve: [0.2, 0, 0, 1, 1, 1]
                }
            }
        }

        Row {
            id: navRow
            // Home, Live and Settings: search is reached from the header.
            readonly property var destinations: mobile.shell.shellDestinations.filter((d) => d.path !== "/search")
            anchors.fill: parent
            anchors.margins: 8

            Repeater {
                model: navRow.destinations

                delegate: MobileNavItem {
                    id: tab
                    required property var modelData
                    objectName: "mobile-nav-item-" + tab.modelData.path
                    width: (nav.width - 16) / Math.max(1, navRow.destinations.length)
                    label: L10n.text(tab.modelData.english, tab.modelData.french)
                    icon: tab.modelData.icon
                    selectedIcon: tab.modelData.selectedIcon
                    selected: mobile.shell.path.startsWith(tab.modelData.path)
                    onTap: mobile.shell.selectDestination(tab.modelData.path)
                }
            }
        }
    }
}
