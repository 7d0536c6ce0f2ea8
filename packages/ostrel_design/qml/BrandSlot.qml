// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import QtQuick.Controls.Basic
import Ostrel.Design

// A brand mark that turns into the loader while the nearest BrandSlotScope is loading; the two
// cross-switch over 240 ms, each fading while scaling from 0.92.
Item {
    id: slot

    // "icon" or "wordmark".
    property string mode: "icon"
    property string tone: "color"
    property real size: 24

    readonly property var scope: findScope(slot.parent)
    readonly property bool loading: scope !== null && scope.loading
    readonly property var statusLines: scope !== null && scope.statusLines ? scope.statusLines : []
    readonly property string tooltipText: statusLines.length === 1 ? statusLines[0]
        : statusLines.map(line => "• " + line).join("\n")
    readonly property string loaderSize: size <= 16 ? "xs" : size <= 20 ? "sm" : size <= 24 ? "md"
        : size <= 36 ? "lg" : "xl"

    function findScope(item) {
        for (let p = item; p; p = p.parent)
            if (p.isBrandSlotScope === true)
                return p
        return null
    }

    implicitHeight: size
    implicitWidth: mode === "wordmark" ? size * 2.042016806722689 : size * 54 / 50

    component Switched: Item {
        property bool shown
        anchors.fill: parent
        opacity: shown ? 1 : 0
        scale: shown ? 1 : 0.92
        visible: opacity > 0

        Behavior on opacity {
            NumberAnimation {
                duration: Motion.motionDuration(Theme.durationSwitch)
                easing.type: Easing.Bezier
                easing.bezierCurve: slot.loading ? Theme.curveEnter : Theme.curveLeave
            }
        }
        Behavior on scale {
            NumberAnimation {
                duration: Motion.motionDuration(Theme.durationSwitch)
                easing.type: Easing.Bezier
                easing.bezierCurve: slot.loading ? Theme.curveEnter : Theme.curveLeave
            }
        }
    }

    Switched {
        shown: slot.loading
        LoadingIndicator {
            objectName: "brand-logo-slot:loader"
            anchors.centerIn: parent
            loaderStyle: slot.tone === "mono" ? "mono" : "color"
            sizeClass: slot.loaderSize
            visible: parent.visible
        }
    }

    Switched {
        shown: !slot.loading
        Loader {
            objectName: "brand-logo-slot:logo"
            anchors.left: parent.left
            anchors.verticalCenter: parent.verticalCenter
            sourceComponent: slot.mode === "wordmark" ? wordmark : icon
        }
    }

    Component {
        id: icon
        BrandIcon { size: slot.size; tone: slot.tone }
    }
    Component {
        id: wordmark
        AppLogoMark { height: slot.size; tone: slot.tone }
    }

    TapHandler {
        enabled: slot.statusLines.length > 0
        longPressThreshold: Theme.durationTooltipWait / 1000
        onLongPressed: tip.open()
    }

    ToolTip {
        id: tip
        objectName: "brand-logo-slot:tooltip"
        text: slot.tooltipText
        timeout: 4000
    }
}
