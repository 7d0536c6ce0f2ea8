// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import Ostrel.Design

// A row that runs an action: enabled when it has one (`actionable`) and is not busy; a ring
// turns at its end while busy. A destructive row draws its icon and title in accent red; an
// unusable row draws them at 40 % white.
ListRow {
    id: row

    property string icon
    property bool actionable: true
    property bool busy: false
    property bool destructive: false
    readonly property bool live: actionable && !busy

    signal triggered()

    enabled: live
    titleColor: !live ? Theme.white40 : destructive ? Theme.accentRed : Theme.textPrimary
    leading: icon.length > 0 ? leadIcon : null
    trailing: busy ? ring : null
    onActivated: if (live) triggered()

    Component {
        id: leadIcon
        Icon {
            width: 20
            height: 20
            name: row.icon
            color: row.destructive && row.live ? Theme.accentRed : row.live ? Theme.white70 : Theme.white40
        }
    }
    Component {
        id: ring
        ProgressRing { objectName: "settings-action:busy"; width: 18; height: 18; strokeWidth: 2 }
    }
}
