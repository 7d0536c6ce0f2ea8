// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import Ostrel.Design

// One action of a state panel. `action`: {label, handler, icon, key, focusId, autofocusPriority,
// region}. On TV a focusable pill (brand red for the primary action, white 12 % otherwise),
// an entry point of priority 100 of the action's region ("tv-page" unless given) that hands
// focus on when removed. Elsewhere a filled (primary) or outlined button; in the overlay
// density a filled or text button without icon.
DesignButton {
    id: button

    property var action: ({})
    property bool primary: false
    property bool overlay: false
    property bool fullWidth: false
    readonly property bool pill: Theme.tv && !overlay
    readonly property bool hasIcon: !overlay && action.icon !== undefined && action.icon !== null && action.icon !== ""

    objectName: action.key || ""
    focusId: action.focusId || ""
    region: action.region === undefined ? "tv-page" : action.region
    isEntryPoint: pill
    entryPriority: pill ? 100 : 0
    handOffOnRemove: true
    text: action.label || ""
    icon: hasIcon ? action.icon : ""
    kind: pill ? "tonal" : primary ? "filled" : overlay ? "text" : "outlined"
    radius: pill ? 999 : Theme.radiusInput
    horizontalPadding: pill ? 24 : kind === "text" ? 12 : 18
    verticalPadding: pill ? 12 : kind === "text" ? 10 : 14
    iconSize: pill ? 20 : 18
    fill: pill ? (primary ? Theme.brandRed : Theme.white12) : primary ? Theme.brandRed : "transparent"
    foreground: pill ? "#FFFFFFFF" : kind === "text" ? Theme.white70 : kind === "filled" ? Theme.onPrimary : Theme.textPrimary
    onClicked: if (typeof action.handler === "function") action.handler()
}
