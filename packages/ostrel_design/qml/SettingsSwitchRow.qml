// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import Ostrel.Design

// A row whose trailing part is a switch showing `value` (and `extra` after it); the row and
// the switch both ask for the opposite value through `toggled`.
ListRow {
    id: row

    property string icon
    property bool value: false
    property bool autofocusRow: false
    property Component extra

    signal toggled(bool value)

    isEntryPoint: autofocusRow
    entryPriority: autofocusRow ? 100 : 0
    leading: icon.length > 0 ? leadIcon : null
    trailing: switchPart
    onActivated: toggled(!value)

    Component {
        id: leadIcon
        Icon { width: 20; height: 20; name: row.icon; color: Theme.white70 }
    }
    Component {
        id: switchPart
        Row {
            spacing: 8
            DesignSwitch {
                objectName: "settings-switch:switch"
                anchors.verticalCenter: parent.verticalCenter
                checked: row.value
                TapHandler { onTapped: row.toggled(!row.value) }
            }
            Loader {
                active: row.extra !== null
                sourceComponent: row.extra
                anchors.verticalCenter: parent.verticalCenter
            }
        }
    }
}
