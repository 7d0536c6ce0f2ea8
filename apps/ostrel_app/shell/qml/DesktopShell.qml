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

// The desktop frame: the pages under a 68-high top bar with the wordmark, the destinations
// and the search field, and the type-ahead list under it. Escape, Meta+[ and the mouse's back
// button go back.
FocusScope {
    id: desktop
    objectName: "desktop-shell"

    required property var shell
    readonly property bool compact: width < 980
    readonly property real sidePadding: compact ? 16 : 28
    // The player has the window to itself, as has the live page in full screen.
    readonly property bool chromeVisible: shell.path !== "/player" && !(shell.path === "/live" && shell.liveFullScreen)
    readonly property real topBarHeight: chromeVisible ? 68 : 0
    readonly property real panelWidth: compact ? 280 : 380
    readonly property real panelExtent: compact ? 420 : 480
    // The window in full screen: its buttons are gone, and so is the room kept for them.
    readonly property bool fullScreen: desktop.Window.window !== null && desktop.Window.visibility === Window.FullScreen
    // Room kept at the left of the bar for the window's own buttons.
    property real windowButtonsRoom: desktop.fullScreen ? 0 : 104
    // The width the notices above the pages ask for their activity pill: it goes at the right
    // end of the bar, where it covers no page, and the search field ends before it.
    property real noticeRoom: 0
    // The widest the pill may be: the search field keeps at least 160 beside it.
    readonly property real noticeRoomLimit: Math.max(0, bar.width - (profileButton.visible ? desktop.sidePadding + profileButton.width + 12 : 40)
                                                        - (leading.x + leading.width + 16 + 160 + 12))
    // Where that pill goes, in the shell's coordinates; empty while the bar is hidden.
    readonly property rect noticeSlot: desktop.chromeVisible && desktop.noticeRoom > 0
                                       ? Qt.rect(noticeArea.x, 0, noticeArea.width, bar.height) : Qt.rect(0, 0, 0, 0)

    // Where the search box may end, and whether it is too narrow to show: under 200 it folds
    // into a round button, and opening that grows the field over the bar's leading part.
    readonly property real searchEnd: noticeArea.width > 0 ? noticeArea.x - 12
                                      : profileButton.visible ? profileButton.x - 12 : bar.width - desktop.sidePadding
    readonly property bool searchCollapses: desktop.searchEnd - (leading.x + leading.width) - 16 < 200
    property bool searchOpen: false
    readonly property bool searchFolded: desktop.searchCollapses && !desktop.searchOpen

    // While the bar shows it moves the window.
    readonly property DesktopTopBarCount topBarCount: DesktopTopBarCount {
        shown: desktop.chromeVisible
        stageVisible: desktop.visible
    }

    DesktopBackShortcuts {
        objectName: "desktop-shell:back"
        anchors.fill: parent
        focus: true
        onBackRequested: desktop.shell.back()

        PageStack {
            id: pages
            anchors.fill: parent
            focus: true
            shell: desktop.shell
            topBarHeight: desktop.topBarHeight
        }

        // Taps outside the bar and the list close the suggestions.
        TapHandler {
            enabled: desktop.shell.suggestionsOpen
            onTapped: (point) => {
                const inBar = bar.contains(bar.mapFromItem(desktop, point.position))
                const inList = suggestionList.visible && suggestionList.contains(suggestionList.mapFromItem(desktop, point.position))
                if (!inBar && !inList)
                    desktop.shell.dismissSuggestions()
            }
        }

        Item {
            id: bar
            objectName: "desktop-search-shell"
            visible: desktop.chromeVisible
            anchors.left: parent.left
            anchors.right: parent.right
            height: 68

            Rectangle {
                anchors.fill: parent
                gradient: Gradient {
                    GradientStop { position: 0; color: Qt.rgba(0, 0, 0, 0.65) }
                    GradientStop { position: 1; color: Qt.rgba(0, 0, 0, 0) }
                }
            }
            // Fades in as the page scrolls under the bar; the gradient shows through until then.
            Rectangle {
                objectName: "desktop-header:background"
                anchors.fill: parent
                color: Theme.backdrop
                opacity: Math.max(0, Math.min(1, pages.topScrollOffset / 180))
            }

            // The bar is the window's title area: dragging its empty parts moves the window and a
            // double click maximises it or gives it back its size.
            DragHandler {
                target: null
                onActiveChanged: if (active && desktop.Window.window) desktop.Window.window.startSystemMove()
            }
            // Its taps stop here: the page under the bar (the billboard) never takes them too.
            TapHandler {
                gesturePolicy: TapHandler.ReleaseWithinBounds
                onDoubleTapped: {
                    const window = desktop.Window.window
                    if (window)
                        window.visibility === Window.Maximized ? window.showNormal() : window.showMaximized()
                }
            }

            Row {
                id: leading
                objectName: "desktop-header:leading"
                anchors.left: parent.left
                anchors.leftMargin: desktop.windowButtonsRoom + desktop.sidePadding
                anchors.verticalCenter: parent.verticalCenter
                spacing: desktop.compact ? 14 : 28
                opacity: desktop.searchCollapses && desktop.searchOpen ? 0 : 1
                enabled: opacity > 0.5
                Behavior on opacity {
                    NumberAnimation { duration: Motion.motionDuration(180) }
                }

                FocusItemCore {
                    objectName: "desktop-header:home"
                    width: wordmark.width
                    height: 30
                    activeFocusOnTab: true
                    onActivated: desktop.shell.selectDestination("/home")
                    BrandSlot {
                        id: wordmark
                        mode: "wordmark"
                        tone: "light"
                        size: 30
                    }
                    TapHandler {
                        gesturePolicy: TapHandler.ReleaseWithinBounds
                        onTapped: parent.activated()
                    }
                }

                // The pill moves with the destinations: it slides only when the selection (or a
                // label's width) changes, not when the window or the bar's room for its buttons does.
                Item {
                    width: destinations.width
                    height: destinations.height
                    anchors.verticalCenter: parent.verticalCenter

                    // Slides under the selected destination.
                    Rectangle {
                        objectName: "desktop-header:pill"
                        readonly property Item target: destinations.selectedButton
                        visible: target !== null
                        x: target ? target.x : 0
                        y: target ? target.y : 0
                        width: target ? target.width : 0
                        height: target ? target.height : 0
                        radius: height / 2
                        color: Theme.white12
                        Behavior on x {
                            NumberAnimation { duration: Motion.motionDuration(240); easing.type: Easing.Bezier; easing.bezierCurve: [0.2, 0, 0, 1, 1, 1] }
                        }
                        Behavior on width {
                            NumberAnimation { duration: Motion.motionDuration(240); easing.type: Easing.Bezier; easing.bezierCurve: [0.2, 0, 0, 1, 1, 1] }
                        }
                    }

                    Row {
                        id: destinations
                        spacing: 4
                        property Item selectedButton: null

                        Repeater {
                            model: desktop.shell.shellDestinations.filter((d) => d.path !== "/search")

                            delegate: DesignButton {
                                id: destination
                                required property var modelData
                                readonly property bool selected: desktop.shell.path.startsWith(destination.modelData.path)
                                objectName: "desktop-header:" + destination.modelData.path.substring(1)
                                kind: "text"
                                icon: destination.modelData.icon
                                text: L10n.text(destination.modelData.english, destination.modelData.french)
                                foreground: destination.selected || destination.hovered ? "white" : Theme.white70
                                fill: !destination.selected && destination.hovered ? Qt.rgba(1, 1, 1, 0.06) : "transparent"
                                hoverTinted: false
                                onSelectedChanged: {
                                    if (destination.selected)
                                        destinations.selectedButton = destination
                                    else if (destinations.selectedButton === destination)
                                        destinations.selectedButton = null
                                }
                                Component.onCompleted: if (destination.selected) destinations.selectedButton = destination
                                radius: destination.height / 2
                                activeFocusOnTab: true
                                onClicked: desktop.shell.selectDestination(destination.modelData.path)
                            }
                        }
                    }
                }
            }

            SearchTextField {
                id: searchBox
                objectName: "desktop-header:search"
                visible: !desktop.searchFolded
                readonly property real start: desktop.searchCollapses ? leading.x : leading.x + leading.width + 16
                x: desktop.searchFolded ? desktop.searchEnd - 44 : searchBox.start
                width: desktop.searchFolded ? 44 : desktop.searchEnd - searchBox.start
                anchors.verticalCenter: parent.verticalCenter
                shell: desktop.shell
                hint: desktop.shell.searchHint
                onReleased: pages.forceActiveFocus()
                onFieldFocusedChanged: if (!searchBox.fieldFocused) desktop.searchOpen = false
                Behavior on x {
                    enabled: desktop.searchCollapses
                    NumberAnimation { duration: Motion.motionDuration(180) }
                }
                Behavior on width {
                    enabled: desktop.searchCollapses
                    NumberAnimation { duration: Motion.motionDuration(180) }
                }
            }

            // The folded search box; a dot says a search is typed.
            FocusItemCore {
                id: searchButton
                objectName: "desktop-header:search-button"
                visible: desktop.searchFolded
                x: desktop.searchEnd - 44
                anchors.verticalCenter: parent.verticalCenter
                width: 44
                height: 44
                activeFocusOnTab: true
                onActivated: {
                    desktop.searchOpen = true
                    searchBox.focusField()
                }
                HoverHandler { id: searchHover }
                TapHandler {
                    gesturePolicy: TapHandler.ReleaseWithinBounds
                    onTapped: searchButton.activated()
                }
                Rectangle {
                    anchors.fill: parent
                    radius: 22
                    readonly property bool lit: searchButton.focused || searchHover.hovered
                    color: Qt.rgba(1, 1, 1, lit ? 0.10 : 0.05)
                    border.width: 1
                    border.color: Qt.rgba(1, 1, 1, lit ? 0.30 : 0.15)
                    Behavior on color { ColorAnimation { duration: Motion.motionDuration(180) } }
                    Behavior on border.color { ColorAnimation { duration: Motion.motionDuration(180) } }
                    Icon {
                        anchors.centerIn: parent
                        width: 18
                        height: 18
                        name: "icon.search"
                        color: Theme.white70
                    }
                }
                Rectangle {
                    objectName: "desktop-header:search-dot"
                    visible: desktop.shell.searchText.length > 0
                    x: parent.width - 9
                    y: 2
                    width: 7
                    height: 7
                    radius: 3.5
                    color: Theme.brandRed
                }
            }

            Item {
                id: noticeArea
                anchors.right: profileButton.visible ? profileButton.left : parent.right
                anchors.rightMargin: profileButton.visible ? 12 : 40
                width: desktop.noticeRoom
                height: parent.height
            }

            ShellProfileButton {
                id: profileButton
                objectName: "desktop-header:profile"
                anchors.right: parent.right
                anchors.rightMargin: desktop.sidePadding
                anchors.verticalCenter: parent.verticalCenter
                hasProfile: desktop.shell.hasProfile
                profileName: desktop.shell.profileName
                avatarKey: desktop.shell.profileAvatarKey
                onActivated: desktop.shell.openProfileMenu()
            }
        }

        ShellSuggestionList {
            id: suggestionList
            objectName: "shell:suggestions"
            visible: desktop.chromeVisible && (desktop.shell.suggestionsOpen || desktop.shell.suggestionsLoading)
            anchors.top: bar.bottom
            anchors.topMargin: 8
            anchors.right: parent.right
            anchors.rightMargin: desktop.sidePadding
            width: 320
            maxHeight: desktop.panelExtent - 68
            shell: desktop.shell
        }
    }
}
