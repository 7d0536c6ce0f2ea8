// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import Ostrel.Design

// qmllint disable unqualified

// A row that leads to another page: its icon (in a badge with `badged`, as the settings index
// shows it), title and subtitle, and a chevron at its end.
ListRow {
    id: row

    property string icon
    property string key
    property bool badged: false

    signal triggered()

    objectName: row.key
    focusId: row.key
    leading: row.icon.length === 0 ? null : row.badged ? badge : lead
    trailing: chevron
    onActivated: row.triggered()

    Component {
        id: lead
        Icon { width: 20; height: 20; name: row.icon; color: Theme.white70 }
    }
    Component {
        id: badge
        IconBadge { objectName: row.key + ":badge"; glyph: row.icon }
    }
    Component {
        id: chevron
        Icon { width: 18; height: 18; name: "icon.chevron-right"; color: Theme.white40 }
    }
}
