// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

pragma ComponentBehavior: Bound
import QtQuick
import Ostrel.Core
import Ostrel.Design
import Ostrel.Shell

// Above the pages: the background-activity pill (top right, not interactive) and the toasts,
// placed per form factor (TV bottom centre 520 wide; desktop top right 420 wide, 96 from the
// top; mobile bottom 560 wide, above the bottom navigation), each closed by its button or when
// its time is up.
Item {
    id: overlay
    objectName: "notices"

    property string surface: "desktop"
    readonly property AppNoticesState notices: AppNoticesState { tv: overlay.surface === "tv" }
    // Desktop: the room the top bar keeps for the pill at its right end (empty while the bar is
    // hidden). Under the bar the pill would lie over the pages' own top rows, such as the live
    // player's channels button and channel name.
    property rect barSlot: Qt.rect(0, 0, 0, 0)
    // The widest the bar lets the pill be; too narrow a window leaves no room and the pill waits.
    property real barRoomLimit: 360
    readonly property bool pillWanted: overlay.notices.pillShown && overlay.notices.pillText.length > 0
    // The width the pill asks of the top bar.
    readonly property real pillRoom: overlay.surface === "desktop" && overlay.pillWanted && overlay.barRoomLimit >= 120
                                     ? pill.width : 0
    // Mobile: the height the shell's bottom navigation takes (0 while it is hidden).
    property real bottomInset: 0
    // Mobile: the top bar, under which the pill sits. Without it the page reaches the top (the
    // live theatre's picture and the player's own buttons there): the pill waits.
    property bool topBarShown: true
    property real topInset: 0

    NoticeBanner {
        id: pill
        objectName: "activity-pill"
        readonly property bool inBar: overlay.surface === "desktop"
        readonly property bool mobile: overlay.surface === "mobile"
        // On the desktop it waits while the bar is hidden (the live player filling the window),
        // on mobile while the top bar is.
        visible: overlay.pillWanted && (pill.inBar ? overlay.barSlot.width > 0 : !pill.mobile || overlay.topBarShown)
        message: overlay.notices.pillText
        busy: overlay.notices.pillBusy
        icon: overlay.notices.pillFailed ? "icon.warning" : "icon.check"
        iconColor: overlay.notices.pillFailed ? "#FF5247" : "#34C759"
        // One line in the bar, beside the search field.
        maximumLines: pill.inBar ? 1 : 4
        width: pill.inBar ? Math.min(360, overlay.barRoomLimit, implicitWidth) : Math.min(560, implicitWidth)
        // Top right, 28 from the top and 40 from the right: on mobile of the page under the top
        // bar, whose search field reaches the right.
        x: pill.inBar ? overlay.barSlot.x + overlay.barSlot.width - width : overlay.width - width - 40
        y: pill.inBar ? overlay.barSlot.y + (overlay.barSlot.height - height) / 2 : pill.mobile ? overlay.topInset + 28 : 28
        enabled: false
    }

    // An installation under way or just ended: top centre, or top right on TV.
    AppUpdateBanner {
        notices: overlay.notices
        width: Math.min(560, implicitWidth, overlay.width - 32)
        x: overlay.surface === "tv" ? overlay.width - width - 40 : (overlay.width - width) / 2
        y: overlay.surface === "tv" ? 28 : 78
    }

    // The toasts' box: as tall as its cards up to what the window leaves, then they scroll
    // inside it.
    readonly property real toastTop: overlay.surface === "desktop" ? 96 : 0
    readonly property real toastBottom: overlay.surface === "desktop" ? 0
                                        : overlay.surface === "mobile" ? Math.max(96, overlay.bottomInset + 14) : 40
    Flickable {
        id: toastBox
        objectName: "toasts:box"
        width: toasts.width
        height: Math.min(toasts.height, Math.max(0, overlay.height - overlay.toastTop - overlay.toastBottom))
        x: overlay.surface === "desktop" ? overlay.width - width - 18 : (overlay.width - width) / 2
        // On mobile 96 from the bottom, and never over the bottom navigation; on TV 40, clear of
        // the screen's edge, which a television may crop.
        y: overlay.surface === "desktop" ? overlay.toastTop : overlay.height - height - overlay.toastBottom
        contentWidth: width
        contentHeight: toasts.height
        interactive: contentHeight > height
        boundsBehavior: Flickable.StopAtBounds
        clip: interactive

        Column {
            id: toasts
            objectName: "toasts"
            spacing: 10
            width: overlay.surface === "tv" ? Math.min(520, overlay.width - 48) : overlay.surface === "mobile" ? Math.min(560, overlay.width - 24) : 420

            Repeater {
                model: overlay.notices.toasts

                // A card of the toast's tone: a glow of its colour over a dark fill, the title and
                // its close button over the message; on a phone an upward swipe dismisses it.
                delegate: Item {
                    id: toast
                    required property var modelData
                    readonly property color tone: ["#7EA7FF", "#53D68A", "#FFB547", "#FF6B6B", "#D90416"][Math.max(0, Math.min(4, toast.modelData.tone))]
                    objectName: "toast:" + toast.modelData.id
                    width: toasts.width
                    height: card.height
                    // Comes in from a little right and above its place.
                    property real entrance
                    opacity: Math.max(0, Math.min(1, toast.entrance))
                    transform: Translate {
                        x: 18 * (1 - toast.entrance)
                        y: swipe.offset - 10 * (1 - toast.entrance)
                    }
                    NumberAnimation on entrance {
                        from: 0
                        to: 1
                        duration: Motion.motionDuration(280)
                        easing.type: Easing.Bezier
                        easing.bezierCurve: [0.215, 0.61, 0.355, 1, 1, 1]
                    }


                    Rectangle {
                        id: card
                        width: parent.width
                        height: body.implicitHeight + 32
                        radius: 18
                        color: "#D90A0A10"
                        clip: true
                        // The tone's glow from the top-left corner.
                        GradientLayer {
                            anchors.fill: parent
                            gradients: [{
                                type: "radial",
                                center: [-0.92, -1.15],
                                radius: 1.28,
                                stops: [[0, Qt.rgba(toast.tone.r, toast.tone.g, toast.tone.b, 0.2)],
                                        [1, Qt.rgba(toast.tone.r, toast.tone.g, toast.tone.b, 0)]]
                            }]
                        }
                        border.width: 1
                        border.color: Qt.rgba(toast.tone.r, toast.tone.g, toast.tone.b, 0.35)
                    }

                    Row {
                        id: body
                        x: 16
                        y: 16
                        width: parent.width - 32
                        spacing: 14
                        Icon {
                            width: 20
                            height: 20
                            name: toast.modelData.tone === 3 || toast.modelData.tone === 4 ? "icon.error"
                                  : toast.modelData.tone === 2 ? "icon.warning"
                                  : toast.modelData.tone === 0 ? "icon.info" : "icon.check"
                            color: toast.tone
                        }
                        Column {
                            width: body.width - 20 - 14
                            spacing: 6
                            Row {
                                width: parent.width
                                spacing: 8
                                Text {
                                    textFormat: Text.PlainText
                                    width: parent.width - 8 - 24
                                    text: toast.modelData.title
                                    color: "white"
                                    font.weight: 800
                                    wrapMode: Text.Wrap
                                }
                                Item {
                                    objectName: "toast-close:" + toast.modelData.id
                                    width: 24
                                    height: 24
                                    Icon {
                                        anchors.centerIn: parent
                                        width: 16
                                        height: 16
                                        name: "icon.close"
                                        color: Theme.white70
                                    }
                                    TapHandler { onTapped: overlay.notices.dismiss(toast.modelData.id) }
                                }
                            }
                            Text {
                                textFormat: Text.PlainText
                                width: parent.width
                                visible: text.length > 0
                                text: toast.modelData.message
                                color: Theme.white70
                                wrapMode: Text.Wrap
                            }
                        }
                    }

                    DragHandler {
                        id: swipe
                        objectName: "dismissible:" + toast.modelData.id
                        property real offset: swipe.active ? Math.min(0, swipe.translation.y) : 0
                        enabled: overlay.surface === "mobile"
                        target: null
                        xAxis.enabled: false
                        onActiveChanged: if (!swipe.active && swipe.translation.y < -40) overlay.notices.dismiss(toast.modelData.id)
                    }
                }
            }
        }
    }

    AppUpdateDialog {
        anchors.fill: parent
        z: 2
        notices: overlay.notices
        tv: overlay.surface === "tv"
    }
}
