// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Window
import Ostrel.Core
import Ostrel.Design
import Ostrel.Design.Focus
import Ostrel.Account
import Ostrel.Home
import Ostrel.Settings
import Ostrel.Shell

// The TV frame: a side rail that widens from 80 to 268 px while focus is in it, the page to its
// right, arrow keys across the "tv-rail" and "tv-page" regions, held arrows sped up, and the
// back keys walking the routes.
// The focus shell's base type is not exported to the linter, so it does not see its default
// property and object name.
// qmllint disable property
TvFocusShell {
    id: tvShell

    required property var shell
    readonly property TvRailState railState: TvRailState { focused: keys.railFocused }
    readonly property real railWidth: 80 + (268 - 80) * tvShell.railState.expansion

    // The rail's one animation: it opens while focus is in the rail and closes when it leaves;
    // the entries' labels fade and slide in over parts of the opening.
    component TvRailState: QtObject {
        id: railAnimation
        required property bool focused
        // 0 collapsed, 1 expanded.
        property real expansion: railAnimation.focused ? 1 : 0
        readonly property real labelOpacity: Theme.easeInterval([0, 0, 0.58, 1, 1, 1], railAnimation.expansion, 0.2, 0.7)
        readonly property real labelSlide: 1 - Theme.easeInterval([0.215, 0.61, 0.355, 1, 1, 1], railAnimation.expansion, 0.15, 0.65)

        Behavior on expansion {
            NumberAnimation {
                duration: Motion.motionDuration(railAnimation.focused ? 260 : 320)
                easing.type: Easing.Bezier
                easing.bezierCurve: [0.4, 0, 0.2, 1, 1, 1]
            }
        }
    }

    // A live channel playing keeps the rail, on Live; any other player has the screen alone.
    readonly property bool railShown: tvShell.shell.path !== "/player" || tvShell.shell.framed
    readonly property string shownPath: tvShell.shell.path === "/player" ? "/live" : tvShell.shell.path
    // In a window the window's own buttons sit at its top left (down to y 48): the rail's
    // brand and entries start below them.
    readonly property bool windowed: tvShell.Window.window !== null && tvShell.Window.visibility !== Window.FullScreen
    readonly property real windowButtonsRoom: tvShell.windowed ? 40 : 0

    readonly property HomeRailEntries homeEntries: HomeRailEntries {}

    tv: true
    route: tvShell.shell.path
    // A new location hands focus from the rail, or from nowhere, to the page's controls.
    onRouteChanged: keys.retryFocusRequest(pageFocus)
    onBackRequested: tvShell.shell.back()

    // What pages show behind the rail and themselves; released with the shell, after which
    // late calls from pages change nothing.
    TvAmbientRegistry { id: ambientRegistry }
    KeyedAnimationRegistry { id: backdropRegistry; frameWindow: tvShell.Window.window }
    TvGlowRegistry { id: glowRegistry }
    Component.onDestruction: {
        ambientRegistry.release()
        backdropRegistry.release()
        glowRegistry.release()
    }

    TvShellState {
        id: keys
        objectName: "tv-shell:keys"
        anchors.fill: parent
        // The linter does not resolve attached types of the design module.
        // qmllint disable
        TvShellScope.ambient: ambientRegistry
        TvShellScope.backdrop: backdropRegistry
        TvShellScope.glow: glowRegistry
        // qmllint enable
        readonly property TvAmbientRegistry ambientRegistry: ambientRegistry
        readonly property KeyedAnimationRegistry backdropRegistry: backdropRegistry
        readonly property TvGlowRegistry glowRegistry: glowRegistry

        Rectangle {
            anchors.fill: parent
            gradient: Gradient {
                GradientStop { position: 0; color: "#0E1018" }
                GradientStop { position: 1; color: Theme.backdrop }
            }
        }

        TvBackgroundLayers {
            anchors.fill: parent
            ambient: ambientRegistry
            backdrops: backdropRegistry
            glow: glowRegistry
        }

        PageStack {
            id: pages
            anchors.fill: parent
            anchors.leftMargin: tvShell.railShown ? 80 : 0
            shell: tvShell.shell
            claimFocus: false
        }

        // Focus moves to the page's controls when a page appears and comes back from the rail
        // when the location changes.
        TvPageFocusState {
            id: pageFocus
            shell: tvShell
            routeKey: tvShell.shell.location
            page: pages
        }

        Rectangle {
            objectName: "tv-rail:shadow"
            x: 80
            width: 268
            height: parent.height
            visible: tvShell.railShown
            opacity: keys.railFocused ? 1 : 0
            gradient: Gradient {
                orientation: Gradient.Horizontal
                GradientStop { position: 0; color: Qt.rgba(0, 0, 0, 0.8) }
                GradientStop { position: 1; color: "transparent" }
            }
            Behavior on opacity {
                NumberAnimation { duration: Motion.motionDuration(220); easing.type: Easing.Bezier; easing.bezierCurve: [0, 0, 0.58, 1, 1, 1] }
            }
        }

        Item {
            id: rail
            objectName: "tv-rail"
            visible: tvShell.railShown
            width: tvShell.railWidth
            height: parent.height

            Rectangle {
                anchors.fill: parent
                gradient: Gradient {
                    orientation: Gradient.Horizontal
                    GradientStop { position: 0; color: Qt.rgba(0, 0, 0, 0.9 + 0.1 * tvShell.railState.expansion) }
                    GradientStop { position: 1; color: Qt.rgba(0, 0, 0, tvShell.railState.expansion) }
                }
            }
            Rectangle {
                anchors.right: parent.right
                width: 1
                height: parent.height
                color: Qt.rgba(1, 1, 1, 0.0784 * tvShell.railState.expansion)
            }

            // Above the foot: the background tasks that keep running, the offline line, and the
            // sources needing a look, which lead to them.
            Column {
                id: railNotices
                objectName: "tv-rail:notices"
                x: 16 + 32 * tvShell.railState.expansion + 10 * tvShell.railState.expansion
                width: rail.width - x - 16
                anchors.bottom: parent.bottom
                anchors.bottomMargin: 30 + 12 + 48 + 12
                spacing: 12

                BackgroundTaskIndicator {
                    reveal: tvShell.railState.expansion
                    fullWidth: railNotices.width
                    width: implicitWidth
                    height: implicitHeight
                }

                Row {
                    objectName: "rail:offline"
                    visible: tvShell.homeEntries.sessionLostOffline
                    width: parent.width
                    spacing: 8 * tvShell.railState.expansion
                    Icon {
                        width: 22
                        height: 22
                        name: "icon.sync"
                        color: Theme.white70
                    }
                    Text {
                        textFormat: Text.PlainText
                        visible: tvShell.railState.expansion > 0.05
                        width: Math.max(0, parent.width - 30)
                        text: L10n.text("Offline. Trying again shortly.", "Hors ligne. Nouvel essai dans un instant.")
                        color: Theme.white70
                        font.pixelSize: 15
                        wrapMode: Text.WordWrap
                        maximumLineCount: 4
                        elide: Text.ElideRight
                        opacity: tvShell.railState.expansion
                    }
                }
                FocusableTile {
                    id: issueTile
                    objectName: "rail:source-issue"
                    focusId: "rail:source-issue"
                    region: "tv-rail"
                    visible: tvShell.homeEntries.issueRoute.length > 0
                    autofocus: false
                    entryPriority: 0
                    showRing: false
                    radius: 12
                    width: parent.width
                    height: Math.max(44, issueText.implicitHeight + 12)
                    Accessible.name: tvShell.homeEntries.issueTooltip
                    onActivated: tvShell.shell.goOrPushShellRoute(tvShell.homeEntries.issueRoute)

                    Rectangle {
                        anchors.fill: parent
                        radius: 12
                        color: issueTile.focused ? Theme.white12 : "transparent"
                    }
                    Icon {
                        id: issueIcon
                        x: 12
                        anchors.verticalCenter: parent.verticalCenter
                        width: 24
                        height: 24
                        name: "icon.warning"
                        color: "#FFB300"
                    }
                    Column {
                        id: issueText
                        visible: tvShell.railState.expansion > 0.05
                        opacity: tvShell.railState.expansion
                        anchors.left: issueIcon.right
                        anchors.leftMargin: 8 * tvShell.railState.expansion
                        anchors.right: parent.right
                        anchors.verticalCenter: parent.verticalCenter
                        Text {
                            objectName: "rail:source-issue:title"
                            textFormat: Text.PlainText
                            width: parent.width
                            text: tvShell.homeEntries.issueTitle
                            color: "#F5F5F5"
                            font.pixelSize: 16
                            font.weight: Font.DemiBold
                            maximumLineCount: 2
                            wrapMode: Text.WordWrap
                            elide: Text.ElideRight
                        }
                        Text {
                            objectName: "rail:source-issue:status"
                            textFormat: Text.PlainText
                            width: parent.width
                            text: tvShell.homeEntries.issueStatus
                            color: "#FFB300"
                            font.pixelSize: 14
                            maximumLineCount: 2
                            wrapMode: Text.WordWrap
                            elide: Text.ElideRight
                        }
                    }
                }
            }

            // The rail's foot: the current profile's tile, and its name while the rail is open.
            // Built only while a profile is selected, so focus can never land on an empty slot.
            Item {
                objectName: "tv-rail:footer"
                x: 16 + 32 * tvShell.railState.expansion + 10 * tvShell.railState.expansion
                anchors.bottom: parent.bottom
                anchors.bottomMargin: 30 + 12
                width: childrenRect.width
                height: childrenRect.height

                Repeater {
                    model: tvShell.shell.hasProfile ? 1 : 0
                    delegate: Row {
                        objectName: "tv-rail:profile-row"
                        spacing: 14 * tvShell.railState.expansion

                        FocusableTile {
                            id: profileTile
                            objectName: "rail:profile"
                            focusId: "rail:profile"
                            region: "tv-rail"
                            autofocus: false
                            entryPriority: 0
                            // A lighter box alone barely shows on the rail: the ring says where focus is.
                            radius: 12
                            width: 48
                            height: 48
                            onActivated: tvShell.shell.openProfileMenu()

                            Rectangle {
                                anchors.fill: parent
                                radius: 12
                                color: profileTile.focused ? Theme.white12 : Qt.rgba(1, 1, 1, 0.06)
                            }
                            // The avatar capture before a TV live start renders this item.
                            Item {
                                id: railAvatar
                                objectName: "ostrel-tv-rail-profile"
                                Component.onCompleted: tvShell.shell.markRailProfileAvatar(railAvatar)
                                anchors.centerIn: parent
                                width: 32
                                height: 32
                                ProfileAvatar {
                                    objectName: "tv-rail:profile-avatar"
                                    anchors.centerIn: parent
                                    avatarKey: tvShell.shell.profileAvatarKey
                                    size: 32
                                    background: "#08FFFFFF"
                                }
                            }
                        }
                        Text {
                            textFormat: Text.PlainText
                            objectName: "tv-rail:profile-name"
                            visible: tvShell.railState.expansion > 0.05 && text.length > 0
                            anchors.verticalCenter: profileTile.verticalCenter
                            width: Math.max(0, rail.width - 48 - 80)
                            text: tvShell.shell.profileName
                            color: Theme.white70
                            elide: Text.ElideRight
                            font.pixelSize: 18
                            opacity: tvShell.railState.expansion
                        }
                    }
                }
            }

            Column {
                objectName: "tv-rail:entries"
                x: 16 + 32 * tvShell.railState.expansion
                y: 30 + tvShell.windowButtonsRoom
                width: rail.width - x - (16 + 6 * tvShell.railState.expansion)
                spacing: 12

                BrandRailMorph {
                    objectName: "tv-rail:brand"
                    expansion: tvShell.railState.expansion
                    height: 34
                    width: parent.width
                }

                Item { width: 1; height: 22 }

                Repeater {
                    model: tvShell.shell.shellDestinations

                    delegate: FocusableTile {
                        id: item
                        required property var modelData
                        readonly property bool selected: tvShell.shownPath.startsWith(item.modelData.path)
                        readonly property string label: L10n.text(item.modelData.english, item.modelData.french)
                        objectName: "rail:" + item.modelData.path.substring(1)
                        region: "tv-rail"
                        focusId: "rail:" + item.label
                        // Only the current section's item asks for focus: every tile asking
                        // would leave it on the last one built.
                        autofocus: item.selected
                        // The rail is entered on the current section, also when a page has
                        // nothing to focus and the keys fall back to the rail.
                        isEntryPoint: true
                        entryPriority: item.selected ? 100 : 0
                        showRing: false
                        radius: 14
                        width: parent.width
                        height: 44 + 12 * tvShell.railState.expansion
                        onActivated: tvShell.shell.selectDestination(item.modelData.path)

                        Rectangle {
                            anchors.fill: parent
                            radius: 14
                            color: item.selected ? Qt.rgba(Theme.brandRed.r, Theme.brandRed.g, Theme.brandRed.b, 0.2)
                                   : item.focused ? Theme.white10 : "transparent"
                        }
                        Row {
                            x: 6 + 12 * tvShell.railState.expansion
                            anchors.verticalCenter: parent.verticalCenter
                            spacing: 14 * tvShell.railState.expansion
                            Icon {
                                width: 24 - 2 * tvShell.railState.expansion
                                height: width
                                name: item.modelData.icon
                                color: item.selected || item.focused ? "white" : Theme.white70
                            }
                            Text {
                                textFormat: Text.PlainText
                                visible: tvShell.railState.expansion > 0.05
                                text: item.label
                                color: item.selected || item.focused ? "white" : Theme.white70
                                font.pixelSize: 20
                                font.weight: Font.Bold
                                elide: Text.ElideRight
                                opacity: tvShell.railState.labelOpacity
                                transform: Translate { x: 0.15 * tvShell.railState.labelSlide * 100 }
                            }
                        }
                    }
                }
            }
        }
    }

    // The community's QR code, asked for by the About page.
    DiscordPanel {
        id: discordPanel
        anchors.fill: parent
    }

    // The legal documents over the whole screen, asked for by the privacy page; closing it
    // gives the focus back to the row that opened it.
    LegalPanelRequest {
        id: legalRequest
        onPageChanged: {
            if (legalRequest.page.length === 0)
                return
            legalPanel.opener = tvShell.Window.activeFocusItem
            legalPanel.showLegalDocumentDialog(legalRequest.page)
        }
    }
    LegalDocumentPanel {
        id: legalPanel
        objectName: "tv-shell:legal-panel"
        anchors.fill: parent
        property Item opener: null
        onOpenChanged: {
            if (legalPanel.open)
                return
            legalRequest.close()
            if (legalPanel.opener && legalPanel.opener.visible)
                legalPanel.opener.forceActiveFocus()
        }
    }
}
